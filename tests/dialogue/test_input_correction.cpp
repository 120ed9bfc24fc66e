// Smart input correction: the phrase (P) and its variant (V) that the later stages compare with the
// brain, and the whole normalisation road from the received phrase to them.

#include "core/user_key.h"
#include "dialogue/input_correction.h"
#include "dialogue/input_normalisation.h"
#include "dialogue_test_support.h"

namespace {

struct Link {
  QString scheme, text;
};

// One phrase for the correction stage with its expected results. Rows are filled by position, so
// the order of the fields matters, and those with defaults stand last so that ordinary rows can
// leave them out.
struct Golden {
  const char* name;
  QString phrase;  // as the word stage leaves it
  // The expected InputPhrase and InputPhraseVariant. They are given separately because some steps
  // change only the first.
  QString p, v;
  std::optional<Link> link = std::nullopt;
  bool latvian = false;
  bool highlighted = false;
};

// Offers two ways into the correction. Correct starts right at CorrectInput, with the link state
// set by hand, and suits cases about that stage alone. Normalise starts from received text and
// runs the earlier stages first, so it also shows whether their results fit together. Both leave
// their results in the core's state, where the tests read them.
class CorrectionTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // A fatal failure in the base SetUp ends only that function, so without this check the core
    // would be used although its setup failed.
    if (HasFatalFailure()) return;
    core.settings.SetText("inickname", "MeridaneBOT");
  }

  void Correct(const Golden& g) {
    EngineState& s = core.state;
    // Assigns just the PassFlags part of the state. Other members keep what the previous case
    // left, which is why the link fields, the highlight and the options are set again below.
    static_cast<PassFlags&>(s) = PassFlags{};
    core.log.TakeLines();
    s.HasLink = g.link ? 1 : 0;
    s.FurtherLinks.clear();
    // Without a link, the scheme and text of an earlier case stay in the state; HasLink at 0 says
    // that they do not belong to this phrase.
    if (g.link) {
      s.LinkScheme = g.link->scheme;
      s.LinkText = g.link->text;
    }
    s.Input.Highlighted = g.highlighted ? 1 : 0;
    // Written for each case, on or off, so that a Latvian case does not change the one after it.
    core.settings.SetBox("CheckBox9", g.latvian);
    s.InputPhrase = g.phrase;
    // Both texts start out equal, so a difference between them afterwards is the work of
    // CorrectInput.
    s.InputPhraseVariant = g.phrase;
    CorrectInput(core);
  }

  // The received text through the normalisation stages in the pass's order.
  void Normalise(const QString& text, int highlighted = 0) {
    EngineState& s = core.state;
    static_cast<PassFlags&>(s) = PassFlags{};
    core.log.TakeLines();
    s.Input.Highlighted = highlighted;
    s.InputPhrase = text.toUpper();
    // Comes first, so that the later stages meet only the marker and cannot pull apart the dots,
    // slashes and colons of the link. It also sets HasLink anew for this text.
    ExtractInputLink(core);
    // The option is asked here, before the call, while RemoveUserNicks is called either way
    // because it tidies the punctuation too.
    if (core.settings.Box("CheckBox28")) RemoveBotNick(core);
    RemoveUserNicks(core);
    // The variant is copied only now, so that it starts without the link and the removed nicks,
    // just like the phrase.
    s.InputPhraseVariant = s.InputPhrase;
    CorrectInput(core);
  }
};

TEST_F(CorrectionTest, GoldenPhrasesAndVariants) {
  const Link http{"HTTP:", "HTTP://X/Y"};
  // Ordinary phrases lose their marks, while a leading # keeps them and draws them to the word
  // before: "# WHAT IS IT ?" becomes "#WHAT IS IT?". The variant keeps what the phrase gives up in
  // some steps: HELLOOOO stays whole there while the phrase has HELLOO, KAA stays beside KĀ, and a
  // lone "<>" remains where the phrase is empty. An empty highlighted input becomes HIGHLIGHTED in
  // the phrase only.
  const Golden cases[] = {
      {"question and exclamation go", "HI HOW ARE YOU ? !", "HI HOW ARE YOU", "HI HOW ARE YOU"},
      {"taught response keeps its punctuation", "# HELLO , WORLD !", "#HELLO, WORLD!", "#HELLO, WORLD!"},
      {"taught question", "# WHAT IS IT ?", "#WHAT IS IT?", "#WHAT IS IT?"},
      {"extension", "## AND MORE", "##AND MORE", "##AND MORE"},
      {"plain question", "WHAT IS IT ?", "WHAT IS IT", "WHAT IS IT"},
      {"teaching operator moves to the front", "HELLO # THERE", "#HELLO THERE", "#HELLO THERE"},
      {"synonym", "A = B", "A=B", "A=B"},
      {"synonym erasing", "CAT <> DOG", "CAT<>DOG", "CAT<>DOG"},
      {"context keyword", ">> WEATHER", ">>WEATHER", ">>WEATHER"},
      {"context keyword erasing", "<< WEATHER", "<<WEATHER", "<<WEATHER"},
      {"bracket command", "[ ERASE ALL ]", "[ERASEALL]", "[ERASEALL]"},
      {"empty brackets", "HI [ ] THERE", "HI THERE", "HI THERE"},
      {"stray brackets", "]X [A B] [C", "X [AB] C", "X [AB] C"},
      {"apostrophes in a bracket command", "[ IT ' S ]", "[ITS]", "[ITS]"},
      {"emoticon ending D", "HELLO:D", "HELLO", "HELLO"},
      {"emoticon ending P", "HA:P", "HA", "HA"},
      {"emoticon ending before the mark", "NO:P !", "NO", "NO"},
      {"emoticon X-O", "X-O", "X", "X"},
      {"emoticon between blanks", "OK ;) FINE", "OK FINE", "OK FINE"},
      {"one digit at the end", "I AM 5", "I AM", "I AM"},
      {"two digits stay", "TOP 10", "TOP 10", "TOP 10"},
      {"doubled endings", "HAHA DD DD", "HAHA", "HAHA"},
      {"only a mark", "!", "", ""},
      {"only an operator", "<>", "", "<>"},
      {"repeated letters", "HELLOOOO", "HELLOO", "HELLOOOO"},
      {"signs become blanks", "A_B-C/D.E", "A B C D E", "A B C D E"},
      {"colons become blanks", "TIME: 5:30 NOW", "TIME 5 30 NOW", "TIME 5 30 NOW"},
      {"Latvian letters", "LABDIEN , KAA TEV IET ?", "LABDIEN KĀ TEV IET", "LABDIEN KAA TEV IET",
       std::nullopt, true},
      {"Latvian hushing letter", "SHEIT", "ŠEIT", "SHEIT", std::nullopt, true},
      {"Latvian runs fold", "KAAAA ZZHH", "KĀ ZŽH", "KAAAA ZZHH", std::nullopt, true},
      {"digraphs stay without Latvian mode", "KAA SHEIT", "KAA SHEIT", "KAA SHEIT"},
      {"link", "LOOK HTTP:NOW.OK ?", "LOOK HTTP://X/Y NOW OK?", "LOOK HTTP://X/YNOW OK?", http},
      // The variant takes the link without the blank after it.
      {"link marker between blanks", "SEE HTTP: NOW", "SEE HTTP://X/Y NOW", "SEE HTTP://X/YNOW", http},
      {"www link", "GO WWW NOW", "GO WWW.X.COM NOW", "GO WWW.X.COM NOW", Link{"WWW", "WWW.X.COM"}},
      {"lower-case link is upper-cased", "SEE HTTP: NOW", "SEE HTTP://A/B NOW", "SEE HTTP://A/BNOW",
       Link{"http:", "http://a/b"}},
      {"highlighted and empty", "", "HIGHLIGHTED", "", std::nullopt, false, true},
      {"empty", "", "", ""},
      // Typed names of the stand-ins are words like any other.
      {"typed teaching token name", "PHRASETEACHINGCMD HELLO", "PHRASETEACHINGCMD HELLO",
       "PHRASETEACHINGCMD HELLO"},
      {"typed lower-case token names", "phraseteachingcmd secondteachingcmd smeangteachingcmd",
       "phraseteachingcmd secondteachingcmd smeangteachingcmd",
       "phraseteachingcmd secondteachingcmd smeangteachingcmd"},
      {"typed context link name", "WHY 0Y1Z0X1Y I AM", "WHY 0Y1Z0X1Y I AM", "WHY 0Y1Z0X1Y I AM"},
      {"typed bracket marks", "01BRCKETXY01ERASE02BRCKETYX02", "01BRCKETXY01ERASE02BRCKETYX02",
       "01BRCKETXY01ERASE02BRCKETYX02"},
      // Bracket pairs are taken one at a time until none is left.
      {"nested brackets", "[[[A]]]", "[[[A]]]", "[[[A]]]"},
      {"nested pairs", "[A [B] C]", "[A[B]C]", "[A[B]C]"},
      {"closing brackets only", "]]] X", "X", "X"},
      {"opening brackets only", "X [[[", "X", "X"},
      {"many pairs", "[A] [B] [C D] [E]", "[A] [B] [CD] [E]", "[A] [B] [CD] [E]"},
  };
  for (const Golden& g : cases) {
    SCOPED_TRACE(g.name);
    Correct(g);
    EXPECT_EQ(core.state.InputPhrase, g.p);
    EXPECT_EQ(core.state.InputPhraseVariant, g.v);
  }
}

TEST_F(CorrectionTest, LatvianModeLogsItsStep) {
  // The null link only fills its place so that the Latvian flag can follow it. The expected
  // phrases are not compared in this test.
  Correct({"Latvian", "KAA", "KĀ", "KAA", std::nullopt, true});
  EXPECT_EQ(core.log.Lines(),
            QStringList({"A.I. > Processing Latvian translate..", "A.I. > Finished Latvian translate."}));
  // Correct emptied the log before the run, so an empty log means that this run wrote nothing.
  Correct({"English", "KAA", "KAA", "KAA"});
  EXPECT_TRUE(core.log.Lines().isEmpty());
}

TEST_F(CorrectionTest, TheLinkIsUpperCasedForGood) {
  // The expected phrases are left empty because Correct does not read them; the state of the link
  // is what counts here.
  Correct({"link", "SEE HTTP: NOW", "", "", Link{"http:", "http://a/b"}});
  // The capitals are written back to the state and not only into the phrase, so code that reads
  // the link afterwards gets them too.
  EXPECT_EQ(core.state.LinkScheme, "HTTP:");
  EXPECT_EQ(core.state.LinkText, "HTTP://A/B");
}

// From the received text to P and V, through every normalisation stage.
TEST_F(CorrectionTest, TheWholeRoad) {
  // CheckBox28 lets Normalise remove the bot's nick, and CheckBox12 lets the word stage remove the
  // nicks of online users. Both are needed for the nick cases.
  core.settings.SetBox("CheckBox28", true);
  core.settings.SetBox("CheckBox12", true);
  // The bot has a row of its own among the online users, as a name that must not be treated as a
  // user's.
  Sql("INSERT INTO users_online (user, channel) VALUES ('JOHN', '#home'), ('MeridaneBOT', '#home')");
  struct Case {
    const char* name;
    QString received;
    QString p, v;
    int highlighted = 0;
  };
  const Case cases[] = {
      {"punctuation", "Hi!! how are you?", "HI HOW ARE YOU", "HI HOW ARE YOU"},
      {"a link stays whole", "see http://example.net/A/b now", "SEE HTTP://EXAMPLE.NET/A/B NOW",
       "SEE HTTP://EXAMPLE.NET/A/BNOW"},
      {"a link at the end", "look: www.example.net.", "LOOK WWW.EXAMPLE.NET.", "LOOK WWW.EXAMPLE.NET."},
      // A second link is kept as typed, never turned into a copy of the first.
      {"two links of one scheme", "see http://a.net/x and http://b.net/y",
       "SEE HTTP://A.NET/X AND HTTP://B.NET/Y", "SEE HTTP://A.NET/XAND HTTP://B.NET/Y"},
      {"links of two schemes", "www.a.net or https://b.net?", "WWW.A.NET OR HTTPS://B.NET?",
       "WWW.A.NET OR HTTPS://B.NET?"},
      {"the bot's nick before a colon", "MeridaneBOT: hi", "HI", "HI", 1},
      {"the bot's nick before a comma", "MeridaneBOT, hi", "HI", "HI", 1},
      {"the bot's nick at the end", "hi MeridaneBOT", "HI", "HI", 1},
      {"only the bot's nick", "MeridaneBOT", "HIGHLIGHTED", "", 1},
      {"only the bot's nick, not taken as naming it", "MeridaneBOT", "", ""},
      {"a user's nick", "JOHN: how are you?", "HOW ARE YOU", "HOW ARE YOU"},
      {"teaching", "#Hello, how are you?", "#HELLO, HOW ARE YOU?", "#HELLO, HOW ARE YOU?"},
      {"typed token name", "phraseteachingcmd hello", "PHRASETEACHINGCMD HELLO",
       "PHRASETEACHINGCMD HELLO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Normalise(c.received, c.highlighted);
    EXPECT_EQ(core.state.InputPhrase, c.p);
    EXPECT_EQ(core.state.InputPhraseVariant, c.v);
  }
}

// A bot nick holding characters that user keys encode is removed from the phrase like any other,
// and never taken for the nick of a user online.
TEST_F(CorrectionTest, ABotNickWithEncodedCharacters) {
  // The kept texts show what the correction does to the nick's signs: "_" and "-" turn into
  // blanks, a pair of brackets stays, and the signs of the last nick vanish.
  const struct {
    const char* nick;
    const char* kept;  // the phrase while the bot's nick stays in it
  } cases[] = {
      {"Meri_Bot", "MERI BOT HI THERE"},
      {"[Meri]", "[MERI] HI THERE"},
      {"Meri-Bot", "MERI BOT HI THERE"},
      {"Meri^`|\\", "MERI HI THERE"},
  };
  core.settings.SetBox("CheckBox12", true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nick);
    Sql("DELETE FROM users_online");
    // The nick is stored both as written and in its key form, so a lookup by either spelling would
    // find a row.
    Sql("INSERT INTO users_online (user, channel) VALUES (?, '#home'), (?, '#home')",
        {QString(c.nick), EncodeUserKey(c.nick)});
    core.settings.SetText("inickname", c.nick);
    // With the option off, the nick is still in the phrase when the word stage looks for users,
    // and that is where it could be mistaken for one.
    for (const bool removeBotNick : {true, false}) {
      core.settings.SetBox("CheckBox28", removeBotNick);
      // The input is highlighted, but "hi there" always remains, so the text for an empty phrase
      // does not come in.
      Normalise(QString(c.nick) + ", hi there", 1);
      EXPECT_EQ(core.state.InputPhrase, removeBotNick ? "HI THERE" : c.kept) << removeBotNick;
      // Stays 0 with the option on as well: removing the bot's nick does not count as removing a
      // user's.
      EXPECT_EQ(core.state.NickRemoved, 0);
      EXPECT_FALSE(core.state.MentionsOnlineUser);
    }
  }
}

}  // namespace
