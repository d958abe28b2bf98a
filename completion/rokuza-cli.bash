# bash completion for rokuza-cli: commands, their words and options, and
# file names where a command takes files.
_rokuza_cli() {
  local cur prev words cword split
  # -s: "--option=value" is completed as "--option value" would be.
  _init_completion -s || return

  local password="--password-file --password-fd"
  local convert="--force --keep-input --delete-input --threads $password"
  local cmd="" sub="" i
  for ((i = 1; i < cword; i++)); do
    case ${words[i]} in
      --password-file | --password-fd | --type | --description | --threads | --pattern) ((i++)) ;;
      -*) ;;
      *)
        if [[ -z $cmd ]]; then
          cmd=${words[i]}
        elif [[ -z $sub ]]; then
          sub=${words[i]}
        fi
        ;;
    esac
  done

  case $prev in
    --password-file)
      _filedir
      return
      ;;
    --to)
      mapfile -t COMPREPLY < <(compgen -W "9" -- "$cur")
      return
      ;;
    --type)
      # The types each command takes: Type9's key is the password, so the
      # byte filter has none.
      local types="1 2 3 4 5 6 7 8 9"
      [[ $cmd == cipher ]] && types="1 2 3 4 5 6 7 8"
      mapfile -t COMPREPLY < <(compgen -W "$types" -- "$cur")
      return
      ;;
    --password-fd | --threads | --description | --pattern | --contains)
      return
      ;;
  esac
  $split && return

  if [[ -z $cmd ]]; then
    mapfile -t COMPREPLY < <(compgen -W "cipher encrypt decrypt info search rekey password
      delete copy move --help --version" -- "$cur")
    return
  fi

  local opts="" files=1
  case $cmd in
    cipher)
      [[ -z $sub ]] && opts="encode decode"
      opts+=" --type"
      files=0
      ;;
    encrypt) opts="--type --description --no-verifier --no-record $convert" ;;
    decrypt) opts="$convert" ;;
    info) opts="--json $password" ;;
    search)
      opts="--pattern --no-subdirs --contains --match-case --json $password"
      if [[ $cur != -* ]]; then
        _filedir -d
        return
      fi
      ;;
    password)
      [[ -z $sub ]] && opts="init check change"
      opts+=" $password"
      files=0
      ;;
    rekey) opts="--to $password" ;;
    delete) opts="--wipe --no-wipe --unlink-only --yes" ;;
    copy | move) opts="--force" ;;
    *) return ;;
  esac
  opts+=" --help"
  if [[ $cur == -* || $files -eq 0 ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$opts" -- "$cur")
  else
    _filedir
  fi
}
complete -F _rokuza_cli rokuza-cli
