// The command lines: an options struct's one declaration parses its words,
// writes its --help and words its errors, and every command's bad option is
// one line that starts with the command's name, names the option and what it
// takes, with exit status 2.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/commands.h"
#include "support/engine_fixture.h"
#include "support/run_dashcut.h"

namespace {

using namespace dc::test;

// One option of each kind the declarations use.
struct Probe {
  // Every parse of Probe has to give this one, since it is declared kRequired; an empty command
  // line is refused over it.
  std::filesystem::path out;
  // Optional, so a run without --count stays apart from a run that gave one; the declared range
  // starts at 1.
  std::optional<int> count;
  // The initialisers here are the defaults: parsing leaves a member alone when its option is not
  // given, so 0.5 survives.
  double rate = 0.5;
  std::vector<std::string> tags;
  bool loud = false;
  std::pair<int, int> span{0, 0};
  std::vector<std::string> words;

  // The order of these calls is the order of the option rows in the help text, which
  // HelpComesFromTheDeclaration compares word for word. The flags, placeholders and value
  // descriptions also appear in the expected errors, so a change here has to be carried into both
  // tables.
  static void declareOptions(dc::OptionList<Probe>& o) {
    o.about("Probes the parser.\n");
    o.add("--out", dc::file(), "where it goes", &Probe::out, dc::kRequired);
    o.add("--count", dc::whole("N", 1, 9, "a count, 1 to 9"), "how many", &Probe::count);
    // The lambda narrows what counts as a time. It is false for 0, for negatives and for NaN,
    // because a comparison with NaN is false.
    o.add("--rate", dc::seconds("S", "a time > 0", [](double s) { return s > 0; }),
          "a long help line that goes on past the width of a terminal and so is wrapped under "
          "itself",
          &Probe::rate);
    // Binding to a vector makes the option repeatable: each use appends, where a second --count is
    // an error. An empty string counts as text, so --tag "" adds an empty entry.
    o.add("--tag", dc::text("TAG", "any text"), "a tag (repeatable)", &Probe::tags);
    o.flag("--loud", "say more", &Probe::loud);
    // A setter in place of a member pointer lets one value fill two fields: --span 7 gives the
    // pair (7, 8).
    o.add("--span", dc::whole("N", 0, 99, "a number, 0 to 99"), "sets both ends",
          [](Probe& p, int64_t n) {
            p.span = {int(n), int(n) + 1};
          });
    o.operands("WORD", "the words", &Probe::words);
    o.notes("Exit status: 0.\n");
    // Judges the options together, after they have filled the struct. An empty string means they
    // agree; other text becomes the error line behind the command's name.
    o.check([](const Probe& p) -> std::string {
      return p.loud && p.tags.empty() ? "--loud needs a --tag" : "";
    });
  }
};

// A command that takes no words besides its options.
struct Quiet {
  bool on = false;
  static void declareOptions(dc::OptionList<Quiet>& o) { o.flag("--on", "on", &Quiet::on); }
};

TEST(CommandLine, EachOptionFillsItsMember) {
  const dc::CommandLine<Probe> line("probe");
  Probe p;
  std::string error;
  // The operands a and b stand before and between the options, so this also shows that words need
  // not come last and keep their order.
  ASSERT_TRUE(line.parse({"a", "--out", "x.txt", "--tag", "", "--count", "3", "b", "--tag", "t",
                          "--loud", "--rate", "2", "--span", "7"},
                         p, &error))
      << error;
  EXPECT_EQ(p.out, "x.txt");
  EXPECT_EQ(p.count, 3);
  EXPECT_EQ(p.rate, 2);
  EXPECT_EQ(p.tags, (std::vector<std::string>{"", "t"}));
  EXPECT_TRUE(p.loud);
  EXPECT_EQ(p.span, std::pair(7, 8));
  EXPECT_EQ(p.words, (std::vector<std::string>{"a", "b"}));

  // What is not given keeps its default.
  Probe q;
  // Only the required option is given, which makes every other member show its default.
  ASSERT_TRUE(line.parse({"--out", "y"}, q, &error)) << error;
  EXPECT_EQ(q.count, std::nullopt);
  EXPECT_EQ(q.rate, 0.5);
  EXPECT_TRUE(q.tags.empty());
  EXPECT_FALSE(q.loud);
}

// The expected text is the whole message without a newline, compared exactly. Two identical
// --count values are still refused, so repetition is the error and not disagreement. A lone dash
// is treated as an unknown option, not as an operand.
TEST(CommandLine, EachBadFormIsOneLineNamingTheOptionAndWhatItTakes) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{}, "dashcut probe: --out is required: FILE, a file name"},
      {{"--out"}, "dashcut probe: --out needs a value: FILE, a file name"},
      {{"--out", ""}, "dashcut probe: --out takes FILE, a file name, not ''"},
      {{"--out", "x", "--count", "0"}, "dashcut probe: --count takes N, a count, 1 to 9, not '0'"},
      {{"--out", "x", "--count", "2", "--count", "2"},
       "dashcut probe: --count is given more than once (it takes one N, a count, 1 to 9)"},
      {{"--out", "x", "--rate", "nan"}, "dashcut probe: --rate takes S, a time > 0, not 'nan'"},
      {{"--out", "x", "--loud", "--loud"}, "dashcut probe: --loud is given more than once"},
      {{"--out", "x", "--lout"},
       "dashcut probe: unknown option '--lout' (see dashcut probe --help)"},
      {{"--out", "x", "-"}, "dashcut probe: unknown option '-' (see dashcut probe --help)"},
      {{"--out", "x", "--loud"}, "dashcut probe: --loud needs a --tag"},
  };
  const dc::CommandLine<Probe> line("probe");
  for (const auto& c : cases) {
    // A fresh Probe for each case keeps values set before one refusal from reaching the next
    // parse.
    Probe p;
    std::string error;
    EXPECT_FALSE(line.parse(c.args, p, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
  // A command without operands refuses a stray word; the window's lines
  // have no command name.
  Quiet q;
  std::string error;
  // With an empty command name the prefix is "dashcut:" with no gap before the colon, and the hint
  // names dashcut --help alone.
  EXPECT_FALSE(dc::CommandLine<Quiet>("").parse({"--on", "please"}, q, &error));
  EXPECT_EQ(error, "dashcut: unexpected argument 'please' (see dashcut --help)");
}

TEST(CommandLine, HelpComesFromTheDeclaration) {
  // The operand row comes first although it is declared after the options. Help text starts at
  // column 17, and the --rate row wraps after 78 characters because the next word, "so", would
  // bring it to 81.
  EXPECT_EQ(dc::CommandLine<Probe>("probe").syntax().help(),
            "usage: dashcut probe --out FILE [options] [WORD...]\n"
            "\n"
            "Probes the parser.\n"
            "\n"
            "  WORD          the words\n"
            "  --out FILE    where it goes\n"
            "  --count N     how many\n"
            "  --rate S      a long help line that goes on past the width of a terminal and\n"
            "                so is wrapped under itself\n"
            "  --tag TAG     a tag (repeatable)\n"
            "  --loud        say more\n"
            "  --span N      sets both ends\n"
            "\n"
            "Exit status: 0.\n");
  // A single optional flag is spelled out in the usage line, where Probe's many are folded into
  // [options].
  EXPECT_EQ(dc::CommandLine<Quiet>("quiet").syntax().usage(), "dashcut quiet [--on]");
}

// Through the binary: each command's own bad forms, in its own name.
TEST(CommandLine, EveryCommandRefusesBadOptionsInItsOwnName) {
  TempDir dir;
  const struct {
    // The words go through a shell, so '' in a case reaches the command as one empty argument.
    std::string args;
    std::string err;
  } cases[] = {
      {"--size 720",
       "dashcut: --size takes WxH, a width and a height in pixels, 1 to 16384 each, "
       "not '720'"},
      {"--scene", "dashcut: --scene needs a value: N|FILE, a build index or a scene file"},
      {"--fullscreen --fullscreen", "dashcut: --fullscreen is given more than once"},
      {"-x", "dashcut: unknown option '-x' (see dashcut --help)"},
      {"bogus", "dashcut: unknown command 'bogus' (see dashcut --help)"},
      {"sim --seconds x", "dashcut sim: --seconds takes S, a time >= 0, not 'x'"},
      {"sim --dt 0", "dashcut sim: --dt takes S, a time in (0, 1], not '0'"},
      {"sim --frames -1", "dashcut sim: --frames takes N, a count >= 0, not '-1'"},
      {"sim --index 1001", "dashcut sim: --index takes N, a build index, 0 to 1000, not '1001'"},
      {"sim --seed 1 --seed 2",
       "dashcut sim: --seed is given more than once (it takes one N, a whole number >= 0)"},
      {"sim --set Level",
       "dashcut sim: --set takes KEY=VALUE, a settings key and a 32-bit whole "
       "number, not 'Level'"},
      {"sim --data-dir ''", "dashcut sim: --data-dir takes DIR, a folder, not ''"},
      {"sim --frames 1 --seconds 1", "dashcut sim: give --frames or --seconds, not both"},
      {"sim 3", "dashcut sim: unexpected argument '3' (see dashcut sim --help)"},
      {"shot --scene 1", "dashcut shot: --out is required: FILE, a .png, .jpg or .jpeg file"},
      {"shot --out a.png --size 0x10",
       "dashcut shot: --size takes WxH, a width and a height in "
       "pixels, 1 to 16384 each, not '0x10'"},
      {"check --assets", "dashcut check: --assets needs a value: DIR, the assets folder"},
      {"check --all", "dashcut check: unknown option '--all' (see dashcut check --help)"},
      {"solve --budget 2",
       "dashcut solve: --scene is required: N|FILE, a build index such as 1, "
       "or a scene file"},
      {"solve --scene 1 --budget 0",
       "dashcut solve: --budget takes K, a tap count, 1 to 1000, not '0'"},
      {"solve --scene 1 --max-seconds 0",
       "dashcut solve: --max-seconds takes S, a time > 0, not '0'"},
      {"demo --levels 4..2",
       "dashcut demo: --levels takes N..M, levels with 1 <= N <= M <= 5 "
       "(e.g. 2..4), not '4..2'"},
      {"demo --trace", "dashcut demo: --trace needs a value: FILE, a file name"},
      {"events --data-dir a --data-dir b",
       "dashcut events: --data-dir is given more than once (it takes one DIR, a folder)"},
      {"navmesh --queries", "dashcut navmesh: --out is required: DIR, the folder to write to"},
  };
  for (const auto& c : cases) {
    const Command run = runDashcut(c.args, dir);
    EXPECT_EQ(run.status, 2) << c.args;
    // The added newline makes this an exact match of the whole of stderr, so a second line would
    // fail it.
    EXPECT_EQ(run.err, c.err + "\n") << c.args;
    EXPECT_EQ(run.out, "") << c.args;
  }
}

// Every declared option of every command, without its value (a flag: twice),
// is refused naming it; every command has its help; `dashcut --help` lists
// each command as its own help does.
TEST(CommandLine, EveryOptionOfEveryCommandIsRefusedByName) {
  TempDir dir;
  const std::vector<dc::Command> all = dc::commands();
  const Command main = runDashcut("--help", dir);
  ASSERT_EQ(main.status, 0);
  for (const dc::Command& command : all) {
    const dc::Syntax& syntax = command.syntax;
    // The window's entry has an empty name. It gets no trailing space either, so its options
    // follow the binary directly.
    const std::string name = command.name.empty() ? "" : command.name + " ";
    EXPECT_NE(main.out.find("  " + syntax.usage()), std::string::npos) << syntax.usage();
    // The unnamed entry is left out because its --help is the main help already fetched above.
    if (!command.name.empty()) {
      const Command help = runDashcut(name + "--help", dir);
      EXPECT_EQ(help.status, 0) << name;
      EXPECT_EQ(help.out, syntax.help()) << name;
    }
    for (const dc::OptionInfo& o : syntax.options) {
      const bool flag = o.placeholder.empty();
      // A flag given once could be valid and start the command, so it is doubled to force a
      // refusal. An option with a value is simply left as the last word. Other required options
      // are missing here too, so the fault in the given word has to be reported before their
      // absence.
      const Command run = runDashcut(name + o.flag + (flag ? " " + o.flag : ""), dir);
      EXPECT_EQ(run.status, 2) << name << o.flag;
      const std::string said = flag ? " is given more than once" : " needs a value: ";
      // Finding the text at position 0 makes this a prefix test, such as "dashcut sim: --seed
      // needs a value: "; the description after it is left open.
      EXPECT_EQ(run.err.rfind(syntax.program() + ": " + o.flag + said, 0), 0u) << run.err;
      // An empty search text matches every line, so this counts the lines of stderr.
      EXPECT_EQ(linesWith(run.err, "").size(), 1u) << run.err;
    }
  }
}

}  // namespace
