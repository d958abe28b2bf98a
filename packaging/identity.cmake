# Who publishes the program and where: the package's maintainer field, its
# home page, the copyright file and the software-centre entry.  Set per build.
set(ROKUZA_MAINTAINER "Rokuza Project <maintainers@rokuza.jp>"
    CACHE STRING "Maintainer of the Debian package (Name <address>)")
set(ROKUZA_HOMEPAGE "https://rokuza.jp/"
    CACHE STRING "Home page of the program (ends with /)")
set(ROKUZA_COPYRIGHT_HOLDER "Rokuza Project" CACHE STRING "Holder of the copyright")
