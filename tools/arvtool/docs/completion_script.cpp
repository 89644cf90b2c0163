// Writing the completion script: shared shell functions, then one case per command.
#include "docs/completion_script.h"

#include <algorithm>
#include <vector>

#include "command.h"
#include "command_help.h"

namespace arv::tool {

namespace {

// Generates a shell script as text from the registered commands. This head ends inside the body of
// _arvtool, and completionScript adds the choice of the first word, the case of each command and
// the closing lines. Within a case the script tries the value of the preceding option, then option
// names if the word starts with a dash, then the operand at that position. The generated lines
// call the helpers defined here by name, so a helper renamed here must be renamed in the code
// below as well.
constexpr const char* kHead =
    R"(# bash completion for arvtool, made from its option tables when it was built.

# Files ending in one of $1 (any file when empty), and folders to reach them.
_arvtool_files() {
  local ext
  compopt -o filenames 2>/dev/null
  if [ -z "$1" ]; then
    COMPREPLY=($(compgen -f -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -d -- "$cur"))
  for ext in $1; do
    COMPREPLY+=($(compgen -G "$cur*.$ext"))
  done
}

# Serial adapters, or any path once one is being typed.
_arvtool_ports() {
  if [ -n "$cur" ]; then
    _arvtool_files ""
  else
    COMPREPLY=($(compgen -G '/dev/ttyUSB*') $(compgen -G '/dev/ttyACM*'))
  fi
}

# One more of the words in $1 after the commas typed so far.
_arvtool_list() {
  local head=
  case $cur in *,*) head=${cur%,*}, ;; esac
  compopt -o nospace 2>/dev/null
  COMPREPLY=($(compgen -P "$head" -W "$1" -- "${cur##*,}"))
}

# How many operands come before the word being completed; $1 lists the options with a value.
_arvtool_operand() {
  local i=2 n=0 word
  while [ "$i" -lt "$COMP_CWORD" ]; do
    word=${COMP_WORDS[i]}
    if [ "$word" = "--" ]; then
      n=$((n + COMP_CWORD - i - 1))
      break
    fi
    case $word in
      -?*) case " $1 " in *" $word "*) i=$((i + 1)) ;; esac ;;
      =) i=$((i + 1)) ;;
      *) n=$((n + 1)) ;;
    esac
    i=$((i + 1))
  done
  echo "$n"
}

_arvtool() {
  local cur prev cmd
  COMPREPLY=()
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  # "--opt=value" arrives as "--opt" "=" "value".
  if [ "$cur" = "=" ]; then
    cur=
  elif [ "$prev" = "=" ] && [ "$COMP_CWORD" -ge 2 ]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
)";

std::string joined(std::vector<std::string> words, const char* separator) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : separator) + w;
  return out;
}

// The tables separate choices with bars, but compgen -W wants separate words: "closed|open"
// becomes "closed open".
std::string spaced(const char* bars) {
  std::string out(bars);
  std::replace(out.begin(), out.end(), '|', ' ');
  return out;
}

// Both cases are listed because the shell's file patterns normally distinguish them. Any gives an
// empty list, which _arvtool_files takes as every file.
std::string endings(FileKind files) {
  switch (files) {
    case FileKind::Log:
      return "dat DAT";
    case FileKind::Bin:
      return "bin BIN";
    case FileKind::Any:
      break;
  }
  return "";
}

std::string namesOf(std::vector<std::string> (*names)()) {
  return names == nullptr ? "" : joined(names(), " ");
}

// The shell line that completes a value of the option; empty for a value typed freely.
std::string valueCompletion(const Option& o) {
  switch (o.kind) {
    case ValueKind::Choice:
      return "COMPREPLY=($(compgen -W \"" + spaced(o.choices) + "\" -- \"$cur\"))";
    case ValueKind::File:
    case ValueKind::Stream:
      return "_arvtool_files \"" + endings(o.files) + "\"";
    case ValueKind::Port:
      return "_arvtool_ports";
    case ValueKind::Names:
      // A list value may hold several names, so the helper keeps what stands before the last comma
      // and completes the part after it.
      return "_arvtool_list \"" + namesOf(o.names) + "\"";
    case ValueKind::Flag:
    case ValueKind::Text:
    case ValueKind::Integer:
    case ValueKind::Number:
      break;
  }
  // The colon is the shell's command that does nothing. The caller adds a return after it, so a
  // freely typed value gets no suggestions instead of being completed as an operand.
  return ":";
}

// Choices come before names, and names before files. Unlike an option's names, an operand's are
// completed as one word, not as a comma list.
std::string operandCompletion(const Operand& o) {
  if (o.choices != nullptr) {
    return "COMPREPLY=($(compgen -W \"" + spaced(o.choices) + "\" -- \"$cur\"))";
  }
  if (o.names != nullptr) {
    return "COMPREPLY=($(compgen -W \"" + namesOf(o.names) + "\" -- \"$cur\"))";
  }
  return "_arvtool_files \"" + endings(o.files) + "\"";
}

std::string commandCase(const Command& c) {
  std::vector<std::string> keys;
  std::vector<std::string> valued;
  for (const Option* o : allOptionsOf(c)) {
    keys.push_back(optionKey(*o));
    if (o->shortName != 0 && o->name[0] != '\0') keys.push_back(std::string("-") + o->shortName);
    // Tells _arvtool_operand which options swallow the next word. In "arvtool table --stat min
    // x.dat" it skips min along with --stat, so x.dat is completed as operand 0.
    if (o->kind != ValueKind::Flag) valued.push_back(optionKey(*o));
  }
  std::sort(keys.begin(), keys.end());
  std::string text = "    " + std::string(c.name) + ")\n      case $prev in\n";
  for (const Option& o : c.options) {
    // A flag takes no value, so the word after it must fall through to the option and operand
    // branches.
    if (o.kind == ValueKind::Flag) continue;
    text += "        " + optionKey(o) + ") " + valueCompletion(o) + "; return ;;\n";
  }
  text += "      esac\n";
  text += "      if [[ $cur == -* ]]; then\n        COMPREPLY=($(compgen -W \"" +
          joined(keys, " ") + "\" -- \"$cur\"))\n        return\n      fi\n";
  text += "      case $(_arvtool_operand \"" + joined(valued, " ") + "\") in\n";
  for (size_t i = 0; i < c.operands.size(); ++i) {
    const bool last = i + 1 == c.operands.size();
    // A repeating last operand gets the pattern "*", which matches its own position and all later
    // ones. Without it, a position past the last operand matches no branch and nothing is offered.
    const std::string index = last && c.operands[i].repeats ? "*" : std::to_string(i);
    text += "        " + index + ") " + operandCompletion(c.operands[i]) + " ;;\n";
  }
  return text + "      esac\n      ;;\n";
}

}  // namespace

// Reads the registry, so the commands must be registered before it is called. Names come out in
// registry order, followed by the two options that stand in place of a command.
std::string completionScript() {
  std::vector<std::string> names;
  for (const Command& c : commands()) names.emplace_back(c.name);
  names.emplace_back("--help");
  names.emplace_back("--version");
  std::string script = kHead;
  // Word 1 is the command itself, so this branch returns before the script looks up a case for it.
  script += "  if [ \"$COMP_CWORD\" -eq 1 ]; then\n    COMPREPLY=($(compgen -W \"" +
            joined(names, " ") + "\" -- \"$cur\"))\n    return\n  fi\n";
  script += "  cmd=${COMP_WORDS[1]}\n  case $cmd in\n";
  for (const Command& c : commands()) script += commandCase(c);
  // Closes the case and the function that kHead left open, then binds the function to arvtool.
  script += "  esac\n}\n\ncomplete -F _arvtool arvtool\n";
  return script;
}

}  // namespace arv::tool
