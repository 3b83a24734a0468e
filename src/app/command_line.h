// Command-line options: how the words after `dashcut CMD` reach the members of
// the command's options struct.
//
// Each options struct declares its options once:
//
//   static void declareOptions(OptionList<SimOptions>& o) {
//     o.about("Runs a scene without a window ...");
//     o.add("--frames", count("N"), "run N frames", &SimOptions::frames);
//     o.add("--watch", text("PATH", "an object's path"), "...", &SimOptions::watch);
//   }
//
// The same declaration parses the command line, writes `--help` and words
// every usage error ("dashcut sim: --frames takes N, a count >= 0, not 'x'"),
// so the three cannot drift apart. A member that is a std::vector takes its
// option any number of times; any other takes it once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/option_values.h"

namespace dc {

inline constexpr bool kRequired = true;

// What help and the error lines say of one option.
struct OptionInfo {
  std::string flag;         // "--seconds"
  std::string placeholder;  // "S"; empty for a flag that takes no value
  std::string what;         // "a time >= 0"
  std::string help;         // one paragraph, wrapped when printed
  bool required = false;
  bool repeatable = false;
};

// The words of a command's command line, without the parsing: its usage
// line, its --help and its error lines.
struct Syntax {
  std::string command;  // "sim"; empty for the window, which has no command name
  std::string about;    // before the options, as written
  std::string notes;    // after the options, as written
  std::vector<OptionInfo> options;
  // Words that are not options (check's FILE...); empty when none are taken.
  std::string operandPlaceholder;
  std::string operandHelp;

  // "dashcut sim", or "dashcut" for the window.
  std::string program() const;
  // "dashcut sim [options]": the command and what it takes, as `dashcut
  // --help` lists it.
  std::string usage() const;
  // The options, one per paragraph, aligned and wrapped.
  std::string optionList() const;
  // The whole --help text of the command.
  std::string help() const;
  // "dashcut sim: <message>".
  std::string error(const std::string& message) const;
};

// Reads `args` against `syntax`: `read[i]` stores the value of
// `syntax.options[i]` (a flag's is empty) and says whether it was good;
// `operand` takes the other words. False with the error line in `error`.
bool parseArguments(const Syntax& syntax,
                    const std::vector<std::function<bool(const std::string&)>>& read,
                    const std::function<void(const std::string&)>& operand,
                    const std::vector<std::string>& args, std::string* error);

// `text` wrapped to lines of at most 79 columns, each after `indent`
// spaces; the first goes on after `first` (an option and its value), or on
// the next line when `first` reaches the indent.
std::string helpParagraph(std::string first, const std::string& text, size_t indent);

// True when `args` ask for help (--help or -h anywhere).
bool asksForHelp(const std::vector<std::string>& args);

// The help on standard output; returns the exit status, 0.
int printHelp(const Syntax& syntax);
// The error line on standard error; returns the exit status of a usage error, 2.
int printUsageError(const std::string& line);

// What one options struct declares: the words, and for each option how its
// text reaches the struct.
template <class O>
struct Declaration {
  Syntax syntax;
  // stores[i] reads the text of syntax.options[i] into the options; false
  // when the text is not a value of the option.
  std::vector<std::function<bool(const std::string&, O&)>> stores;
  std::function<void(O&, const std::string&)> operand;  // empty: no operands
  std::vector<std::function<std::string(const O&)>> checks;
};

template <class O>
class OptionList {
 public:
  explicit OptionList(Declaration<O>& out) : out_(out) {}

  void about(std::string text) { out_.syntax.about = std::move(text); }
  void notes(std::string text) { out_.syntax.notes = std::move(text); }

  // An option with a value that fills `member`: the value itself, the value
  // of a std::optional, or one more element of a std::vector.
  template <class T, class M>
  void add(const char* flag, Value<T> value, std::string help, M O::*member,
           bool required = false) {
    add(
        flag, std::move(value), std::move(help),
        [member](O& out, T v) { assign(out.*member, std::move(v)); }, required, isVector<M>::value);
  }

  // An option whose value fills the options some other way (a range into two
  // members).
  template <class T>
  void add(const char* flag, Value<T> value, std::string help,
           std::type_identity_t<std::function<void(O&, T)>> store, bool required = false,
           bool repeatable = false) {
    out_.syntax.options.push_back(
        {flag, value.placeholder, value.what, std::move(help), required, repeatable});
    out_.stores.push_back(
        [read = std::move(value.read), store = std::move(store)](const std::string& text, O& out) {
          std::optional<T> v = read(text);
          if (!v) return false;
          store(out, std::move(*v));
          return true;
        });
  }

  // An option without a value that sets `member`.
  void flag(const char* flag, std::string help, bool O::*member) {
    out_.syntax.options.push_back({flag, "", "", std::move(help), false, false});
    out_.stores.push_back([member](const std::string&, O& out) {
      out.*member = true;
      return true;
    });
  }

  // The words that are not options, in order.
  void operands(const char* placeholder, std::string help, std::vector<std::string> O::*member) {
    out_.syntax.operandPlaceholder = placeholder;
    out_.syntax.operandHelp = std::move(help);
    out_.operand = [member](O& out, const std::string& word) { (out.*member).push_back(word); };
  }

  // A rule over the options together; returns the problem, or an empty string.
  void check(std::function<std::string(const O&)> rule) { out_.checks.push_back(std::move(rule)); }

 private:
  template <class M>
  struct isVector : std::false_type {};
  template <class E>
  struct isVector<std::vector<E>> : std::true_type {};
  template <class M>
  struct isOptional : std::false_type {};
  template <class E>
  struct isOptional<std::optional<E>> : std::true_type {};

  template <class M, class T>
  static void assign(M& member, T v) {
    if constexpr (isVector<M>::value)
      member.push_back(typename M::value_type(std::move(v)));
    else if constexpr (isOptional<M>::value)
      member = typename M::value_type(std::move(v));
    else
      member = M(std::move(v));
  }

  Declaration<O>& out_;
};

// A command's command line, from `O::declareOptions`.
template <class O>
class CommandLine {
 public:
  explicit CommandLine(std::string command) {
    declared_.syntax.command = std::move(command);
    OptionList<O> list(declared_);
    O::declareOptions(list);
  }

  const Syntax& syntax() const { return declared_.syntax; }

  // Fills `out` from `args` (without the command name). False with the
  // error line, "dashcut CMD: ...", in `error`.
  bool parse(const std::vector<std::string>& args, O& out, std::string* error) const {
    std::vector<std::function<bool(const std::string&)>> read;
    for (const auto& store : declared_.stores)
      read.push_back([&store, &out](const std::string& text) { return store(text, out); });
    std::function<void(const std::string&)> operand;
    if (declared_.operand)
      operand = [this, &out](const std::string& word) { declared_.operand(out, word); };
    if (!parseArguments(declared_.syntax, read, operand, args, error)) return false;
    for (const auto& rule : declared_.checks)
      if (std::string problem = rule(out); !problem.empty()) {
        *error = declared_.syntax.error(problem);
        return false;
      }
    return true;
  }

 private:
  Declaration<O> declared_;
};

// A command run from its command line: its help on --help, its usage error
// (exit status 2) on bad options, else `run` with the options read.
template <class O>
int runCommand(const std::string& command, const std::vector<std::string>& args,
               int (*run)(const O&)) {
  const CommandLine<O> line(command);
  if (asksForHelp(args)) return printHelp(line.syntax());
  O options;
  std::string error;
  if (!line.parse(args, options, &error)) return printUsageError(error);
  return run(options);
}

}  // namespace dc
