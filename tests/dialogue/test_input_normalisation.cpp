// The first normalisation stages: the link cut aside, the bot's and the online users' nicks, runs of
// letters, and the Latvian letters of the received text.

#include "core/phrase_tokens.h"
#include "dialogue/input_normalisation.h"
#include "dialogue_test_support.h"

namespace {

// Tests the early stages singly. Through puts a phrase into the state, runs the one stage it is
// given and returns the phrase that stage left; found links, flags and log lines are then read
// from the core. Tests that need users online insert them first, because the word stage looks its
// words up in that table. The conversion of Latvian letters and the plain nick check do not work
// on the phrase and are called directly.
class NormalisationTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    if (HasFatalFailure()) return;
    // The nick for tests that do not care about it; those that do set their own.
    core.settings.SetText("inickname", "MeridaneBOT");
  }

  // Stores the name exactly as given. A nick with special characters has to be passed in its key
  // form if the row should look like that of a real user.
  void Online(const QString& user) {
    Sql("INSERT INTO users_online (user, channel) VALUES (?, '#home')", {user});
  }

  // A fresh input's phrase through one stage.
  QString Through(void (*stage)(Core&), const QString& phrase) {
    // Only the flags of a pass are reset. Values such as HasLink and Input.Highlighted survive, so
    // a test can set them before it calls this.
    static_cast<PassFlags&>(core.state) = PassFlags{};
    core.log.TakeLines();
    core.state.InputPhrase = phrase;
    stage(core);
    return core.state.InputPhrase;
  }
};

TEST_F(NormalisationTest, TheFirstLinkIsCutAsideAndItsSchemeStaysAsAMarker) {
  struct Case {
    const char* name;
    QString phrase, left, scheme, link;
    QStringList further;
  };
  const Case cases[] = {
      {"link inside", "SEE HTTP://X/Y NOW", "SEE HTTP: NOW", "HTTP:", "HTTP://X/Y", {}},
      {"link at the end", "SEE HTTP://X/Y", "SEE HTTP: ", "HTTP:", "HTTP://X/Y", {}},
      {"secure before plain", "A HTTP://X B HTTPS://Y", "A \uE100 B HTTPS: ", "HTTPS:", "HTTPS://Y",
       {"HTTP://X"}},
      {"file transfer", "GET FTP://HOST/F.ZIP", "GET FTP: ", "FTP:", "FTP://HOST/F.ZIP", {}},
      {"secure file transfer", "GET FTPS://HOST/F", "GET FTPS: ", "FTPS:", "FTPS://HOST/F", {}},
      {"www inside a longer word", "SAY AWWW", "SAY AWWW ", "WWW", "WWW", {}},
      {"www link", "GO WWW.X.COM NOW", "GO WWW NOW", "WWW", "WWW.X.COM", {}},
      // Every further link stands aside whole, whatever its scheme.
      {"second link of the same scheme", "HTTP://A/B OR HTTP://C/D", "HTTP: OR \uE100", "HTTP:",
       "HTTP://A/B", {"HTTP://C/D"}},
      {"three links", "HTTP://A WWW.B FTP://C", "HTTP: \uE100 \uE101", "HTTP:", "HTTP://A",
       {"WWW.B", "FTP://C"}},
      {"www link holding the scheme", "WWW.HTTP://X", "\uE100HTTP: ", "HTTP:", "HTTP://X", {"WWW."}},
  };
  core.settings.SetBox("CheckBox18", true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Through(ExtractInputLink, c.phrase), c.left);
    EXPECT_EQ(core.state.HasLink, 1);
    EXPECT_EQ(core.state.LinkScheme, c.scheme);
    EXPECT_EQ(core.state.LinkText, c.link);
    EXPECT_EQ(core.state.FurtherLinks, c.further);
  }
  // Through empties the log before each run, so this is the line of the last case alone. A case
  // added at the end with another scheme changes it.
  EXPECT_EQ(core.log.Lines(), QStringList{"A.I. > Found HTTP link."});
}

TEST_F(NormalisationTest, APhraseWithoutALinkKeepsTheLastLink) {
  core.settings.SetBox("CheckBox18", true);
  Through(ExtractInputLink, "SEE HTTP://X/Y NOW");
  // Makes sure the flag is 1 beforehand, so that the 0 below has to come from the next run.
  core.state.HasLink = 1;
  EXPECT_EQ(Through(ExtractInputLink, "NO LINK HERE"), "NO LINK HERE");
  EXPECT_EQ(core.state.HasLink, 0);
  EXPECT_TRUE(core.state.FurtherLinks.isEmpty());
  // The old text stays in the state, so HasLink must be asked before LinkText is taken as part of
  // the current phrase.
  EXPECT_EQ(core.state.LinkText, "HTTP://X/Y");
  EXPECT_TRUE(core.log.Lines().isEmpty());
}

TEST_F(NormalisationTest, TheLinkLinesNeedDetailedLogTexts) {
  // Each scheme has its own line, and comparing the whole log also shows that HTTPS is not
  // reported as HTTP, or FTPS as FTP, in addition.
  const struct {
    const char* phrase;
    const char* line;
  } cases[] = {
      {"HTTPS://A", "A.I. > Found HTTPS link."},    {"HTTP://A", "A.I. > Found HTTP link."},
      {"FTPS://A", "A.I. > Found FTPS link."},      {"FTP://A", "A.I. > Found FTP link."},
      {"WWW.A", "A.I. > Found simple WWW link."},
  };
  core.settings.SetBox("CheckBox18", true);
  for (const auto& c : cases) {
    Through(ExtractInputLink, c.phrase);
    EXPECT_EQ(core.log.Lines(), QStringList{c.line});
  }
  // The link is still found with the option off; only its line is left out.
  core.settings.SetBox("CheckBox18", false);
  Through(ExtractInputLink, "HTTP://A");
  EXPECT_TRUE(core.log.Lines().isEmpty());
}

TEST_F(NormalisationTest, TheBotsNickGoesOnlyWhenItStandsAsAWord) {
  struct Case {
    const char* name;
    QString nick, phrase, left;
    int found;
  };
  // The nick must stand as a word once before anything is cut, but then each occurrence goes: "HI
  // BOT, ROBOTS" becomes "HI , ROS", while "ROBOTS ARE FUN" stays whole. Signs around it remain
  // for the later stages, and of the blanks on both sides one is kept, as in "HEY, HOW ARE YOU".
  // An empty nick matches nothing.
  const Case cases[] = {
      {"longer words hold it", "BOT", "ROBOTS ARE FUN", "ROBOTS ARE FUN", 0},
      {"once a word, every occurrence", "BOT", "HI BOT, ROBOTS", "HI , ROS", 1},
      {"before a colon", "MeridaneBOT", "MERIDANEBOT: HI", ": HI", 1},
      {"before a comma", "MeridaneBOT", "MERIDANEBOT, HI", ", HI", 1},
      {"at the end", "MeridaneBOT", "HI MERIDANEBOT", "HI ", 1},
      {"alone", "MeridaneBOT", "MERIDANEBOT", "", 1},
      // Signs before the nick do not shift it into a neighbouring word.
      {"after a word and a comma", "MeridaneBOT", "HEY, MERIDANEBOT HOW ARE YOU", "HEY, HOW ARE YOU", 1},
      {"in parentheses", "MeridaneBOT", "(MERIDANEBOT) HI", "() HI", 1},
      {"after several signs", "MeridaneBOT", "OK... SO, MERIDANEBOT?", "OK... SO, ?", 1},
      // Nicks holding the characters that user keys encode.
      {"underscore", "Meri_Bot", "MERI_BOT: HI", ": HI", 1},
      {"brackets and dash", "[Bot]-x", "HI [BOT]-X!", "HI !", 1},
      {"no nick set", "", "HI THERE", "HI THERE", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The nick is set in mixed case while the phrase is in capitals, so the two must be compared
    // without regard to case.
    core.settings.SetText("inickname", c.nick);
    EXPECT_EQ(Through(RemoveBotNick, c.phrase), c.left);
    // One line is expected however many occurrences were cut, and its text does not depend on the
    // nick.
    const QStringList expected =
        c.found ? QStringList{"A.I. > Removed T.E.L.V™ nickname from message."} : QStringList{};
    EXPECT_EQ(core.log.Lines(), expected);
  }
}

// The word stage sets operators and punctuation apart while it looks the words up, and joins them
// again as the rule gives.
TEST_F(NormalisationTest, TheWordStageTidiesOperatorsAndPunctuation) {
  struct Case {
    const char* phrase;
    const char* left;
  };
  // A question or exclamation mark moves to the end and is written once, so "HI!! HOW ARE YOU?"
  // gives "? !" behind the words. Only the first # or ## stays. Dots, colons and slashes are drawn
  // to their neighbours, while commas and "=" get blanks on both sides. Of four "<>" the first
  // three are set apart and the fourth is joined, which gives "D<>E".
  const Case cases[] = {
      {"HI!! HOW ARE YOU?", "HI HOW ARE YOU ? !"},
      {"A=B", "A = B"},
      {"A = B", "A = B"},
      {"A < > B", "A <> B"},
      {"A <> B <> C <> D <> E", "A <> B <> C <> D<>E"},
      {"HELLO. WORLD", "HELLO.WORLD"},
      {"HI, THERE,FRIEND", "HI , THERE , FRIEND"},
      {"# TEACH THIS # AND #", "# TEACH THIS AND"},
      {"## MORE # LINES", "## MORE LINES"},
      {">> WEATHER", ">> WEATHER"},
      {"< < WEATHER", "<< WEATHER"},
      {"IT'S 5 : 30 / 6", "IT'S 5:30/6"},
      {"  ", ""},
      {"", ""},
  };
  // The stage tidies the text even when it finds no nick to remove.
  for (const Case& c : cases) EXPECT_EQ(Through(RemoveUserNicks, c.phrase), c.left) << c.phrase;
}

TEST_F(NormalisationTest, OnlineUsersNicksAreFoundAndRemovedWithTheOption) {
  Online("JOHN");
  Online("aSPCUNDRSMBLb");  // a_b as the IRC link writes it
  Online("MeridaneBOT");    // the bot's own row
  struct Case {
    const char* name;
    bool remove;
    const char* phrase;
    const char* left;
    bool mentions;
    QStringList lines;
  };
  // Finding a nick and removing it are separate: with the option off the mention is still noted,
  // but JOHN stays in the text. A_B is found through its encoded row, and the log shows it
  // decoded, in the spelling of that row. A token typed by the user must not be decoded, or
  // SPCLFTBRCKT would turn into a bracket.
  const Case cases[] = {
      {"nick before a colon", true, "JOHN: HI THERE", "HI THERE", true,
       {"A.I. > Removed user nickname \"JOHN\" from message."}},
      {"nick with an encoded character", true, "ASK A_B, PLEASE", "ASK , PLEASE", true,
       {"A.I. > Removed user nickname \"a_b\" from message."}},
      {"option off", false, "JOHN: HI THERE", "JOHN:HI THERE", true, {}},
      {"nobody online named", true, "HI THERE", "HI THERE", false, {}},
      {"the bot is no user", true, "MERIDANEBOT: HI", "MERIDANEBOT:HI", false, {}},
      {"typed key tokens stay the text they are", true, "SPCLFTBRCKTSTOPMASSPCRGTBRCKT SPCBRACKETS",
       "SPCLFTBRCKTSTOPMASSPCRGTBRCKT SPCBRACKETS", false, {}},
      {"and so beside a removed nick", true, "JOHN SPCMNUSYMBL A_B", "SPCMNUSYMBL", true,
       {"A.I. > Removed user nickname \"JOHN\" from message.", "A.I. > Removed user nickname \"a_b\" from message."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core.settings.SetBox("CheckBox12", c.remove);
    EXPECT_EQ(Through(RemoveUserNicks, c.phrase), c.left);
    EXPECT_EQ(core.state.MentionsOnlineUser, c.mentions);
    // The flag says whether a nick was removed, not how many: two removals in one phrase still
    // give 1.
    EXPECT_EQ(core.state.NickRemoved, c.lines.isEmpty() ? 0 : 1);
    // The lines follow the order of the nicks in the phrase.
    EXPECT_EQ(core.log.Lines(), c.lines);
  }
}

// The bot's nick is compared with a word in the word's own encoded form: a bot nick holding a
// character that user keys encode is never taken for a user's nick, even where a row of its key
// form is online.
TEST_F(NormalisationTest, ABotNickWithEncodedCharactersIsNoUser) {
  // The key is the nick in capitals with its signs replaced by tokens, so the "_" of Meri_Bot
  // becomes SPCUNDRSMBL. The phrases hold nothing else for the stage to tidy and must come back
  // unchanged.
  const struct {
    const char* nick;
    const char* key;
    const char* phrase;
  } cases[] = {
      {"Meri_Bot", "MERISPCUNDRSMBLBOT", "MERI_BOT HI"},
      {"[Bot]", "SPCLFTBRCKTBOTSPCRGTBRCKT", "[BOT] HI"},
      {"bot-1", "BOTSPCMNUSYMBL1", "BOT-1 HI"},
  };
  // With removal on, a wrong match would show in the text as well as in the flags.
  core.settings.SetBox("CheckBox12", true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nick);
    Sql("DELETE FROM users_online");
    // The plain nick and its key form are both online, so a match by either one is covered.
    Online(c.nick);
    Online(c.key);
    core.settings.SetText("inickname", c.nick);
    EXPECT_EQ(Through(RemoveUserNicks, c.phrase), c.phrase);
    EXPECT_FALSE(core.state.MentionsOnlineUser);
    EXPECT_EQ(core.state.NickRemoved, 0);
  }
}

TEST_F(NormalisationTest, RunsOfALetterShortenToTwo) {
  struct Case {
    const char* name;
    QString phrase;
    int hasLink, highlighted;
    QString left;
  };
  // A run is cut to two letters, so HELLOOO gives HELLOO and BOOK stays. Beside a link the letter
  // W is exempt, since WWW may be the marker that the link has to replace; without one it shrinks
  // to WW. Blanks are folded and trimmed before the test for an empty phrase, so three blanks in a
  // highlighted input also give HIGHLIGHTED.
  const Case cases[] = {
      {"six letters", "LLLLLL", 0, 0, "LL"},
      {"three letters", "HELLOOO", 0, 0, "HELLOO"},
      {"two letters stay", "BOOK", 0, 0, "BOOK"},
      {"www without a link", "WWW", 0, 0, "WW"},
      {"www kept for a link", "WWWW OK", 1, 0, "WWWW OK"},
      {"other letters still shorten beside a link", "WWW COOOL", 1, 0, "WWW COOL"},
      {"blanks folded and trimmed", "  A    B  ", 0, 0, "A B"},
      {"digits and Latvian letters stay", "1111 ĀĀĀĀ", 0, 0, "1111 ĀĀĀĀ"},
      {"empty and highlighted", "", 0, 1, "HIGHLIGHTED"},
      {"blank and highlighted", "   ", 0, 1, "HIGHLIGHTED"},
      {"empty, not highlighted", "", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These must be set before the call, as the stage reads them while it runs.
    core.state.HasLink = c.hasLink;
    core.state.Input.Highlighted = c.highlighted;
    // Starts at 1 so that the 0 checked below shows a reset and not a value that was there
    // already.
    core.state.HighlightHandled = 1;
    EXPECT_EQ(Through(CollapseRepeatedLetters, c.phrase), c.left);
    EXPECT_EQ(core.state.HighlightHandled, 0);
  }
}

TEST_F(NormalisationTest, DoubledLettersOfTheReceivedTextBecomeLatvianLetters) {
  // The first letter decides the case: Zh gives Ž and zH gives ž. A long vowel takes up to three
  // letters, so EEE becomes Ē, and eeee becomes ē with one e left over. In SSH the first S stands
  // alone and SH makes Š. Lower-case aa and the mixed Aa are left as they are, although GAAL
  // becomes GĀL.
  const struct {
    QString text, converted;
  } cases[] = {
      {"lee", "lē"},       {"Shi", "Ši"},     {"GAAL", "GĀL"},   {"laa", "laa"},
      {"Aa aA", "Aa aA"},  {"EEE", "Ē"},      {"eeee", "ēe"},     {"kjoo", "ķoo"},
      {"ZHZJ zh Zh zH", "ŽŽ ž Ž ž"},          {"SSH", "SŠ"},     {"Ch cH", "Č č"},
      {"Nj nJ NJ", "Ņ ņ Ņ"}, {"LLL", "LL"},   {"ii Ii iI", "ī Ī ī"},
  };
  for (const auto& c : cases) {
    // The stage works on the received text, which keeps its case, and not on the upper-case
    // phrase.
    core.state.OriginalTextWide = c.text;
    ConvertMacrons(core);
    EXPECT_EQ(core.state.OriginalTextWide, c.converted) << c.text.toStdString();
  }
}

// Needs no core and no database, since the function gets both texts as arguments.
TEST(NamesNickAsWord, TheNickStandsAloneAmongSigns) {
  // Signs around the nick are ignored, but a letter right behind it makes another word, so
  // "MeridaneBOTs" does not name the bot. The underscore belongs to the nick and does not split
  // it, and case makes no difference. An empty nick is never named.
  const struct {
    const char* text;
    const char* nick;
    bool names;
  } cases[] = {
      {"Meri_Bot: hi", "Meri_Bot", true},
      {"hi meri_bot!", "Meri_Bot", true},
      {"(MeridaneBOT)", "MeridaneBOT", true},
      {"hey, MeridaneBOT how are you", "MeridaneBOT", true},
      {"(MeridaneBOT) hi", "MeridaneBOT", true},
      {"well... ok, MeridaneBOT", "MeridaneBOT", true},
      {"hey, MeridaneBOTs", "MeridaneBOT", false},
      {"MeridaneBOTs", "MeridaneBOT", false},
      {"hi", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NamesNickAsWord(c.text, c.nick), c.names) << c.text;
}

}  // namespace
