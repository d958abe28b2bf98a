# Refuses a Qt catalogue with a message left unfinished, obsolete or empty,
# so that the build never ships a window half in the other language.
#   cmake -DTS=translations/rokuza_en.ts -P check_catalogue.cmake
file(READ "${TS}" text)
string(REGEX MATCHALL "<source>[^<]*</source>[ \t\r\n]*<translation( type=\"(unfinished|obsolete|vanished)\"[^>]*>|></translation>|/>)"
       bad "${text}")
list(LENGTH bad count)
if(count GREATER 0)
  set(list "")
  foreach(m ${bad})
    string(REGEX REPLACE "^<source>([^<]*)</source>.*$" "\\1" source "${m}")
    string(APPEND list "\n  ${source}")
  endforeach()
  message(FATAL_ERROR "${TS}: ${count} message(s) unfinished, obsolete or empty "
                      "(run scripts/update_catalogues.sh and translate them):${list}")
endif()
