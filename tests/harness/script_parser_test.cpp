// The scenario parser: what each line becomes, and the message a bad line gets.
#include "harness/commands.h"
#include "harness/script.h"

#include <gtest/gtest.h>

namespace {

using harness::parse_line;
using harness::parse_script;

TEST(ScriptParser, GoodLines) {
  struct Case {
    const char* line;
    const char* word;
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"pref-int Levels_golf 3", "pref-int", "Levels_golf", ""},
      {"pref-text name \"Ann \\\"A\\\" Lee\\nline two\"", "pref-text", "name", "Ann \"A\" Lee\nline two"},
      {"pref-delete \"coins\"", "pref-delete", "coins", ""},
      {"remote gameplay_spin \"true\"  # spin wheel on", "remote", "gameplay_spin", "true"},
      {"clock \"2026-02-28 23:59:59\"", "clock", "", "2026-02-28 23:59:59"},
      {"clock +86400", "clock", "", ""},
      {"load-scene \"main menu\"", "load-scene", "main menu", ""},
      {"walk-to-menu", "walk-to-menu", "", ""},
      {"walk-to-levels  # Play, ball, mode, ground", "walk-to-levels", "", ""},
      {"play-level 4", "play-level", "", ""},
      {"expect-ad-count interstitial load-failed 10 20", "expect-ad-count", "interstitial", "load-failed"},
      {"expect-pending-reports 3", "expect-pending-reports", "", ""},
      {"wait-until-scene gameplay 12.5", "wait-until-scene", "gameplay", ""},
      {"type Profile.nameField \"Zoë\"", "type", "Profile.nameField", "Zoë"},
      {"expect-active LevelSelection.unlocked_level[3] false", "expect-active", "LevelSelection.unlocked_level[3]", ""},
      {"expect-text UIManager.levelText \"Level : 1\"", "expect-text", "UIManager.levelText", "Level : 1"},
      {"expect-event \"Level_complete_1\"", "expect-event", "Level_complete_1", ""},
      {"expect-log-count \"Level_no\" 2", "expect-log-count", "Level_no", ""},
      {"\t expect-pref-absent spinonce   ", "expect-pref-absent", "spinonce", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto r = parse_line(c.line, 7);
    ASSERT_FALSE(r.error) << *r.error;
    ASSERT_TRUE(r.command);
    EXPECT_EQ(r.command->word(), c.word);
    EXPECT_EQ(r.command->line, 7);
    EXPECT_EQ(r.command->name, c.name);
    EXPECT_EQ(r.command->text, c.text);
  }
}

TEST(ScriptParser, NumbersBindingsAndChoices) {
  auto cmd = [](const char* line) {
    auto r = parse_line(line);
    EXPECT_FALSE(r.error) << line << ": " << r.error.value_or("");
    return r.command.value_or(harness::Command{});
  };
  EXPECT_EQ(cmd("pref-int k -2147483648").integer, -2147483648LL);
  EXPECT_DOUBLE_EQ(cmd("clock -3600").number, -3600);
  EXPECT_DOUBLE_EQ(cmd("wait 0.25").number, 0.25);
  const auto shot = cmd("shoot -45.5 0.75");
  EXPECT_FLOAT_EQ(shot.number, -45.5);
  EXPECT_FLOAT_EQ(shot.number2, 0.75);
  EXPECT_FLOAT_EQ(cmd("shoot 90 0").number2, 0);  // a tap
  const auto load = cmd("load-scene 4");
  EXPECT_TRUE(load.scene_is_index);
  EXPECT_EQ(load.integer, 4);
  EXPECT_FALSE(cmd("load-scene gameplay").scene_is_index);
  EXPECT_FALSE(cmd("wait-rest").timeout);
  EXPECT_DOUBLE_EQ(cmd("wait-rest 8").timeout.value_or(0), 8);
  EXPECT_EQ(cmd("expect-status pause").status, game::GameStatus::pause);
  EXPECT_TRUE(cmd("expect-active UIManager.pausepanel true").flag);
  EXPECT_FALSE(cmd("network off").flag);

  const auto click = cmd("click UIManager.levels(3)");
  EXPECT_EQ(click.binding.text(), "UIManager.levels(3)");
  // a binding keeps its quoted argument whole, blanks, '#' and all
  const auto call = cmd("call UIManager.PlayRCAd(\"inter # 2\") # trailing comment");
  EXPECT_EQ(call.binding.text(), "UIManager.PlayRCAd(\"inter # 2\")");
  EXPECT_EQ(call.source, "call UIManager.PlayRCAd(\"inter # 2\")");
  EXPECT_EQ(cmd("click UIManager.pasuebtn").binding.text(), "UIManager.pasuebtn()");
}

TEST(ScriptParser, BadLinesSayWhatIsWrong) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"jump 3", "unknown command \"jump\""},
      {"pref-int coins", "pref-int takes KEY N, found 1 argument"},
      {"pref-int coins 3 4", "pref-int takes KEY N, found 3 arguments"},
      {"pref-int coins many", "pref-int: N must be an integer from -2147483648 to 2147483647, found many"},
      {"pref-int coins 2147483648", "pref-int: N must be an integer from -2147483648 to 2147483647, found 2147483648"},
      {"pref-int coins \"3\"", "pref-int: N must be an integer from -2147483648 to 2147483647, found \"3\""},
      {"pref-int coins +-3", "pref-int: N must be an integer from -2147483648 to 2147483647, found +-3"},
      {"clock +-60", "clock: the move must be a number from -3153600000 to 3153600000, found +-60"},
      {"pref-text name Ann", "pref-text: the text must be in double quotes, found Ann"},
      {"pref-text name \"Ann", "unterminated text: a closing double quote is missing"},
      {"pref-text name \"A\\tB\"", "unknown escape \\t in a text (known: \\n, \\\", \\\\)"},
      {"pref-text name \"A\"B", "expected a blank after the closing double quote"},
      {"pref-text na\"me \"A\"", "a double quote inside a word: put the whole text in double quotes"},
      {"remote gameplay_spin true", "remote: the value must be in double quotes, found true"},
      {"clock \"2026-02-30 10:00:00\"", "clock: expected a real date as \"YYYY-MM-DD HH:MM:SS\", found \"2026-02-30 10:00:00\""},
      {"clock tomorrow", "clock: expected \"YYYY-MM-DD HH:MM:SS\" or +SECONDS, found tomorrow"},
      {"wait 0", "wait: SECONDS must be a number above 0 and at most 86400, found 0"},
      {"wait -1", "wait: SECONDS must be a number above 0 and at most 86400, found -1"},
      {"wait soon", "wait: SECONDS must be a number above 0 and at most 86400, found soon"},
      {"wait-rest 1 2", "wait-rest takes [TIMEOUT], found 2 arguments"},
      {"release now", "release takes no arguments, found 1"},
      {"walk-to-levels 3", "walk-to-levels takes no arguments, found 1"},
      {"play-level", "play-level takes INDEX, found 0 arguments"},
      {"expect-ad-count video loaded 0 1",
       "expect-ad-count: FORMAT must be one of interstitial, rewarded, app-open, banner, mrec, found video"},
      {"expect-ad-count rewarded shown 0 1",
       "expect-ad-count: EVENT must be one of loaded, load-failed, displayed, display-failed, clicked, hidden, "
       "revenue-paid, received-reward, found shown"},
      {"expect-ad-count rewarded loaded 3 1", "expect-ad-count: MAX must be an integer from 3 to 2147483647, found 1"},
      {"click", "click takes Component.operation(args), found nothing"},
      {"click pasuebtn", "click: 'pasuebtn' is not Component.operation(args): expected Component.operation(args)"},
      {"call UIManager.levels(3", "call: 'UIManager.levels(3' is not Component.operation(args): missing ')'"},
      {"shoot 90", "shoot takes HEADING POWER, found 1 argument"},
      {"shoot 90 1.5", "shoot: POWER must be a number from 0 to 1, found 1.5"},
      {"shoot 90 -0.1", "shoot: POWER must be a number from 0 to 1, found -0.1"},
      {"press 10 y", "press: Y must be a number from -100000 to 100000, found y"},
      {"expect-active UIManager.pausepanel yes", "expect-active: expected true or false, found yes"},
      {"expect-status playing", "expect-status: expected None, Playing, Failed, Complete or pause, found playing"},
      {"expect-event-count \"Level_no\" -1", "expect-event-count: N must be an integer from 0 to 2147483647, found -1"},
      {"expect-event \"\"", "expect-event: the event name is empty"},
      {"network maybe", "network: expected on or off, found maybe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto r = parse_line(c.line);
    EXPECT_FALSE(r.command);
    EXPECT_EQ(r.error.value_or("(parsed)"), c.error);
  }
}

TEST(ScriptParser, WholeFileReportsEveryErrorWithItsLine) {
  const auto script = parse_script(
      "# a player's story\n"
      "\n"
      "load-scene gameplay\n"
      "clikc UIManager.levels(0)\n"
      "   # indented comment\n"
      "wait 2\n"
      "expect-level one\r\n"
      "expect-status Playing");
  ASSERT_EQ(script.errors.size(), 2u);
  EXPECT_EQ(script.errors[0].line, 4);
  EXPECT_EQ(script.errors[0].message, "unknown command \"clikc\"");
  EXPECT_EQ(script.errors[1].line, 7);
  EXPECT_EQ(script.errors[1].message, "expect-level: INDEX must be an integer from -2147483648 to 2147483647, found one");
  ASSERT_EQ(script.commands.size(), 3u);
  EXPECT_EQ(script.commands[0].line, 3);
  EXPECT_EQ(script.commands[1].line, 6);
  EXPECT_EQ(script.commands[2].line, 8);
  EXPECT_FALSE(script.ok());
}

TEST(ScriptParser, TheWholeTextIsCheckedBeforeItsLines) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    int commands;
    int error_line;     // when refused
    const char* error;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFlaunch\nwait 1\n", 2, 0, nullptr},  // an editor's byte-order mark is no command
      {"launch\nwait 1\n\xEF\xBB\xBF", 2, 3, "unknown command"},  // only the first bytes may hold one
      {"launch\nwa\0it 1\n"s, 0, 2, "a NUL byte at column 3: a script is text, this file is not"},
      {"\0"s, 0, 1, "a NUL byte at column 1"},
      {"", 0, 1, "no commands: the script is empty (or only comments)"},
      {"\xEF\xBB\xBF", 0, 1, "no commands"},
      {"# only a comment\n\n", 0, 1, "no commands"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const auto script = parse_script(c.text);
    if (!c.error) {
      EXPECT_TRUE(script.ok()) << script.errors.front().message;
      EXPECT_EQ(script.commands.size(), static_cast<std::size_t>(c.commands));
      EXPECT_EQ(script.commands.front().line, 1);
      continue;
    }
    ASSERT_EQ(script.errors.size(), 1u);
    EXPECT_EQ(script.errors[0].line, c.error_line);
    EXPECT_NE(script.errors[0].message.find(c.error), std::string::npos) << script.errors[0].message;
    EXPECT_EQ(script.commands.size(), static_cast<std::size_t>(c.commands));
  }
}

}  // namespace

// Each command is one entry of the table: the parser, the runner and the help all find it there.
TEST(ScriptParser, EveryCommandOfTheTableParsesRunsAndIsListed) {
  const std::string help = "\n" + harness::commands_help();
  for (const harness::CommandInfo& info : harness::commands()) {
    SCOPED_TRACE(std::string(info.word));
    EXPECT_NE(help.find("\n" + std::string(info.word) + " "), std::string::npos);
    EXPECT_NE(info.act == nullptr, info.check == nullptr) << "an action or an expectation, not both";
    const auto bare = parse_line(std::string(info.word));
    if (info.usage.empty() || info.usage.starts_with('[')) {
      ASSERT_TRUE(bare.command);
      EXPECT_EQ(bare.command->info, &info);
    } else {
      ASSERT_TRUE(bare.error);
      EXPECT_NE(bare.error->find(std::string(info.word)), std::string::npos) << *bare.error;
    }
  }
}
