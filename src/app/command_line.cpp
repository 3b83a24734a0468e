/*
 * Matches a command line against a table of options, and words the usage line, help and errors
 * from the same table. parseArguments walks the words once, hands each value to the reader at its
 * option's index, and looks for absent required options last. Syntax::help gathers its text
 * through usage and optionList, with helpParagraph doing the wrapping.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cstdio>

namespace dc {

namespace {

constexpr size_t kTextWidth = 79;
// More options than this and the usage line says "[options]".
constexpr size_t kListedOptions = 4;

std::string quoted(const std::string& s) {
  return "'" + s + "'";
}

std::string nameAndValue(const OptionInfo& o) {
  return o.placeholder.empty() ? o.flag : o.flag + " " + o.placeholder;
}

// "S, a time >= 0": what an error says the option takes.
std::string takes(const OptionInfo& o) {
  return o.what.empty() ? o.placeholder : o.placeholder + ", " + o.what;
}

}  // namespace

std::string helpParagraph(std::string first, const std::string& text, size_t indent) {
  std::string out;
  std::string line = std::move(first);
  // At least one space must separate `first` from the text. With indent 10, a `first` of 9
  // characters is padded to 10 and shares the line; one of 10 gets a line of its own.
  if (line.size() + 1 > indent) {
    out += line + "\n";
    line.clear();
  }
  line.resize(indent, ' ');
  bool empty = true;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string w = text.substr(start, end - start);
    start = end + 1;
    // Two spaces in a row give an empty word; skipping it leaves a single space in the output.
    if (w.empty()) continue;
    // The 1 counts the space before the word. Words are never split: one too long for the width
    // stands alone and runs over, and testing `empty` avoids a blank line before it.
    if (!empty && line.size() + 1 + w.size() > kTextWidth) {
      out += line + "\n";
      line.assign(indent, ' ');
      empty = true;
    }
    line += (empty ? "" : " ") + w;
    empty = false;
  }
  return out + line + "\n";
}

namespace {

const OptionInfo* find(const Syntax& syntax, const std::string& flag, size_t* index) {
  for (size_t i = 0; i < syntax.options.size(); ++i)
    if (syntax.options[i].flag == flag) {
      *index = i;
      return &syntax.options[i];
    }
  return nullptr;
}

}  // namespace

std::string Syntax::program() const {
  return command.empty() ? "dashcut" : "dashcut " + command;
}

std::string Syntax::usage() const {
  std::string out = program();
  std::vector<const OptionInfo*> optional;
  auto inBrackets = [&out](const std::string& words) {
    out += " [";
    out += words;
    out += "]";
  };
  // Required options are spelled out however many there are; only the optional ones can shrink to
  // "[options]".
  for (const OptionInfo& o : options)
    if (o.required) {
      out += ' ';
      out += nameAndValue(o);
    } else {
      optional.push_back(&o);
    }
  if (optional.size() > kListedOptions)
    inBrackets("options");
  else
    for (const OptionInfo* o : optional) inBrackets(nameAndValue(*o));
  if (!operandPlaceholder.empty()) inBrackets(operandPlaceholder + "...");
  return out;
}

std::string Syntax::optionList() const {
  size_t widest = operandPlaceholder.size();
  for (const OptionInfo& o : options) widest = std::max(widest, nameAndValue(o).size());
  // Two spaces of margin, the widest option, then a gap of four: a widest of 10 starts the help at
  // column 16, so no option here is pushed onto its own line.
  const size_t indent = 2 + widest + 4;
  std::string out;
  if (!operandPlaceholder.empty())
    out += helpParagraph("  " + operandPlaceholder, operandHelp, indent);
  for (const OptionInfo& o : options) out += helpParagraph("  " + nameAndValue(o), o.help, indent);
  return out;
}

std::string Syntax::help() const {
  // Paragraphs, each after an empty line.
  std::string out = "usage: ";
  out += usage();
  out += "\n";
  // No newline is added after a part, so `about` and `notes` must bring their own; optionList
  // already ends with one.
  for (const std::string& part : {about, optionList(), notes})
    if (!part.empty()) {
      out += "\n";
      out += part;
    }
  return out;
}

std::string Syntax::error(const std::string& message) const {
  return program() + ": " + message;
}

// `read` needs one entry per option, in the same order. Values are stored as they are met, so a
// failure can leave the earlier ones in place.
bool parseArguments(const Syntax& syntax,
                    const std::vector<std::function<bool(const std::string&)>>& read,
                    const std::function<void(const std::string&)>& operand,
                    const std::vector<std::string>& args, std::string* error) {
  auto fail = [&](const std::string& message) {
    *error = syntax.error(message);
    return false;
  };
  const std::string seeHelp = " (see " + syntax.program() + " --help)";
  std::vector<bool> given(syntax.options.size(), false);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The whole word must equal a flag, so "--frames=3" is an unknown option, not a flag with a
    // value.
    if (!a.starts_with("-")) {
      if (!operand) return fail("unexpected argument " + quoted(a) + seeHelp);
      operand(a);
      continue;
    }
    size_t index = 0;
    const OptionInfo* o = find(syntax, a, &index);
    if (!o) return fail("unknown option " + quoted(a) + seeHelp);
    if (given[index] && !o->repeatable) {
      if (o->placeholder.empty()) return fail(o->flag + " is given more than once");
      return fail(o->flag + " is given more than once (it takes one " + takes(*o) + ")");
    }
    given[index] = true;
    if (o->placeholder.empty()) {
      read[index]("");
      continue;
    }
    if (i + 1 >= args.size()) return fail(o->flag + " needs a value: " + takes(*o));
    // The next word is the value even if it starts with a dash, which lets negative numbers
    // through to the reader; the increment keeps it from being parsed again as an option.
    const std::string& value = args[++i];
    if (!read[index](value))
      return fail(o->flag + " takes " + takes(*o) + ", not " + quoted(value));
  }
  // Options may come in any order, so absence is known only after the last word.
  for (size_t i = 0; i < syntax.options.size(); ++i)
    if (syntax.options[i].required && !given[i])
      return fail(syntax.options[i].flag + " is required: " + takes(syntax.options[i]));
  return true;
}

bool asksForHelp(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(),
                     [](const std::string& a) { return a == "--help" || a == "-h"; });
}

int printHelp(const Syntax& syntax) {
  std::fputs(syntax.help().c_str(), stdout);
  return 0;
}

int printUsageError(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return 2;
}

}  // namespace dc
