#include "dialogue/input_normalisation.h"

#include "brain/online_users_store.h"
#include "core/core.h"
#include "core/phrase_tokens.h"
#include "core/user_key.h"
#include "dialogue/link_schemes.h"
#include "dialogue/stages.h"
#include "platform/text_rewrite.h"

#include <array>

namespace T = PhraseToken;

namespace {

// ---- web links ----

// Length of the link literal that starts at `at`, or 0.
qsizetype LinkLiteralAt(const QString& text, qsizetype at) {
  for (const WebLinkScheme& link : kLinkSchemes) {
    const QLatin1String literal(link.literal);
    if (QStringView(text).mid(at).startsWith(literal, Qt::CaseInsensitive)) return literal.size();
  }
  return 0;
}

// Every link but the one at `kept` (its literal `keptLength` long) goes aside as a token of its
// own, so that no later tidying breaks it and the scheme left for the first link stays the only one.
QString SetFurtherLinksAside(const QString& phrase, qsizetype kept, qsizetype keptLength,
                             QStringList& links) {
  QString result;
  qsizetype at = 0;
  while (at < phrase.size()) {
    if (at == kept) {
      result += phrase.mid(at, keptLength);
      at += keptLength;
      continue;
    }
    if (LinkLiteralAt(phrase, at) == 0 || links.size() >= T::FurtherLinkLimit) {
      result += phrase[at++];
      continue;
    }
    qsizetype end = phrase.indexOf(' ', at);
    if (end < 0) end = phrase.size();
    if (kept > at) end = qMin(end, kept);  // the first link's scheme stays a word of its own
    result += QChar(char16_t(T::FurtherLinkBase + links.size()));
    links << phrase.mid(at, end - at);
    at = end;
  }
  return result;
}

// ---- the bot's nick ----

// What stands around a nick in a message and does not belong to a word: separators become blanks,
// the rest goes. The order is part of the rule.
const std::array<RewriteRow, 33> kNickPunctuation = {{
    {"[", " "},  {"]", " "}, {"-", " "}, {"_", " "}, {"^", " "}, {"`", " "}, {"|", " "},
    {"\\", " "}, {"'", ""},  {"#", ""},  {"/", ""},  {":", ""},  {"~", ""},  {"@", ""},
    {"$", ""},   {"%", ""},  {"&", ""},  {"*", ""},  {"(", ""},  {")", ""},  {"+", ""},
    {"{", ""},   {"}", ""},  {";", ""},  {"\"", ""}, {".", ""},  {",", ""},  {"!", ""},
    {"?", ""},   {"°", ""},  {">", ""},  {"<", ""},  {"=", ""},
}};

// ---- operators and punctuation ----

const std::array<RewriteRow, 4> kSynonymSign = {{
    {" = ", "="},
    {" =", "="},
    {"= ", "="},
    {"=", T::Synonym},
}};
const std::array<RewriteRow, 10> kUnsynonymSign = {{
    {" < > ", "<>"},
    {"< >", "<>"},
    {"< > ", "<>"},
    {" < >", "<>"},
    {" <> ", "<>"},
    {" <>", "<>"},
    {"<> ", "<>"},
    {"<>", T::Unsynonym, ReplaceMode::First},
    {"<>", T::Unsynonym, ReplaceMode::First},
    {"<>", T::Unsynonym, ReplaceMode::First},
}};
const std::array<RewriteRow, 8> kContextTeachSign = {{
    {" > > ", ">>"},
    {" >> ", ">>"},
    {" > >", ">>"},
    {" >>", ">>"},
    {"> > ", ">>"},
    {">> ", ">>"},
    {"> >", ">>"},
    {">>", T::ContextTeach, ReplaceMode::First},
}};
const std::array<RewriteRow, 8> kContextEraseSign = {{
    {" < < ", "<<"},
    {" << ", "<<"},
    {" < <", "<<"},
    {" <<", "<<"},
    {"< < ", "<<"},
    {"<< ", "<<"},
    {"< <", "<<"},
    {"<<", T::ContextErase, ReplaceMode::First},
}};

const std::array<RewriteRow, 11> kTokensBack = {{
    {T::Comma, ", "},
    {T::Exclamation, "!", ReplaceMode::First},
    {T::Question, "?"},
    {T::Teach, "#", ReplaceMode::First},
    {T::Extend, "##", ReplaceMode::First},
    {T::Synonym, "="},
    {T::Unsynonym, "<>", ReplaceMode::First},
    {T::Unsynonym, "<>", ReplaceMode::First},
    {T::Unsynonym, "<>", ReplaceMode::First},
    {T::ContextTeach, ">>", ReplaceMode::First},
    {T::ContextErase, "<<", ReplaceMode::First},
}};

// While the words are looked up, each token is a word of its own.
const std::array<RewriteRow, 9> kTokensApart = {{
    {T::Comma, " " + T::Comma + " "},
    {T::Exclamation, " " + T::Exclamation + " "},
    {T::Question, " " + T::Question + " "},
    {T::Teach, " " + T::Teach + " "},
    {T::Extend, " " + T::Extend + " "},
    {T::Synonym, " " + T::Synonym + " "},
    {T::Unsynonym, " " + T::Unsynonym + " "},
    {T::ContextTeach, " " + T::ContextTeach + " "},
    {T::ContextErase, " " + T::ContextErase + " "},
}};

// Signs that stand apart while the words are looked up, and are joined to their neighbours again
// after.
const char* const kSignsApart[] = {"'", "/", ":", "~", "@", "$", "%", "&", "*",
                                   "(", ")", "+", "{", "}", ";", "\"", ".", "°"};

// A word as a user key, the double-quote sign included.
QString WordKey(const QString& word) { return ReplaceAll(EncodeUserKey(word), "\"", "SPCBRACKETS"); }
QString KeyWord(const QString& key) { return DecodeUserKey(ReplaceAll(key, "SPCBRACKETS", "\"")); }

// ---- repeated letters and Latvian letters ----

constexpr char kLetterOrder[] = "QWERTYUIOPASDFGHJKLZXCVBNM";

QString CollapseRuns(QString text, bool keepW) {
  for (int pass = 0; pass < 5; ++pass) {
    const QString before = text;
    for (const char* letter = kLetterOrder; *letter; ++letter) {
      if (keepW && *letter == 'W') continue;
      const QString one(QChar::fromLatin1(*letter));
      text = ReplaceAll(text, one.repeated(4), one.repeated(2));
      text = ReplaceAll(text, one.repeated(3), one.repeated(2));
    }
    // A pass that changed nothing leaves the next ones nothing to change.
    if (text == before) break;
  }
  return text;
}

const RewriteRow kMacronsUpper[] = {
    {"EEE", "EE"}, {"EE", "Ē"}, {"UUU", "UU"}, {"UU", "Ū"}, {"III", "II"}, {"II", "Ī"},
    {"AAA", "AA"}, {"AA", "Ā"}, {"SSS", "SS"}, {"SH", "Š"}, {"GJ", "Ģ"},  {"KKK", "KK"},
    {"KJ", "Ķ"},   {"LLL", "LL"}, {"LJ", "Ļ"}, {"ZZZ", "ZZ"}, {"ZJ", "Ž"}, {"ZH", "Ž"},
    {"CCC", "CC"}, {"CH", "Č"}, {"NNN", "NN"}, {"NJ", "Ņ"},
};
// No rule for the letter a: "aa" is left as typed.
const RewriteRow kMacronsLower[] = {
    {"eee", "ee"}, {"ee", "ē"}, {"Ee", "Ē"}, {"eE", "ē"}, {"uuu", "uu"}, {"uu", "ū"},
    {"Uu", "Ū"},   {"uU", "ū"}, {"iii", "ii"}, {"ii", "ī"}, {"Ii", "Ī"}, {"iI", "ī"},
    {"sss", "ss"}, {"sh", "š"}, {"Sh", "Š"}, {"sH", "š"}, {"gj", "ģ"},  {"Gj", "Ģ"},
    {"gJ", "ģ"},   {"kkk", "kk"}, {"kj", "ķ"}, {"Kj", "Ķ"}, {"kJ", "ķ"}, {"lll", "ll"},
    {"lj", "ļ"},   {"Lj", "Ļ"}, {"lJ", "ļ"}, {"zzz", "zz"}, {"zj", "ž"}, {"Zj", "Ž"},
    {"zJ", "ž"},   {"zh", "ž"}, {"Zh", "Ž"}, {"zH", "ž"}, {"ccc", "cc"}, {"ch", "č"},
    {"Ch", "Č"},   {"cH", "č"}, {"nnn", "nn"}, {"nj", "ņ"}, {"Nj", "Ņ"}, {"nJ", "ņ"},
};

}  // namespace

// ---- shared with smart input correction ----

QString EncodePunctuationAndTeaching(QString text) {
  text = ReplaceAll(text, ",", " , ");
  text = ReplaceAll(text, ",", T::Comma);
  if (text.contains('!')) text = ReplaceAll(text, "!", " ") + T::Exclamation;
  text = ReplaceAll(text, "?", T::Question);
  if (text.contains("##")) {
    text = ReplaceFirst(text, "##", T::Extend);
    text = ReplaceAll(text, "#", " ");
  }
  text = ReplaceFirst(text, "#", T::Teach);
  return ReplaceAll(text, "#", " ");
}

QString EncodeOperatorSigns(QString text) {
  text = ApplyChain(text, kSynonymSign);
  text = ApplyChain(text, kUnsynonymSign);
  text = ApplyChain(text, kContextTeachSign);
  return ApplyChain(text, kContextEraseSign);
}

QString DecodeOperatorTokens(QString text) { return ApplyChain(text, kTokensBack); }

bool NamesNickAsWord(const QString& text, const QString& nick) {
  const QString upperNick = nick.toUpper();
  if (upperNick.isEmpty()) return false;
  QString copy = text.toUpper() + ' ';
  const qsizetype position = copy.indexOf(upperNick);
  if (position >= 0) {
    // The nick goes back where it stood: in front of what is left of the text before it once the
    // signs there are gone, so that "HEY, NICK HOW" keeps the nick a word of its own.
    const qsizetype back = ApplyChain(copy.left(position), kNickPunctuation).size();
    copy = ReplaceAll(copy, upperNick, QString());
    copy = ApplyChain(copy, kNickPunctuation);
    copy.insert(qMin(back, copy.size()), upperNick);
  }
  copy = ReplaceAll(copy, "  ", " ") + ' ';
  return copy.split(' ').contains(upperNick);
}

// ---- the stages ----

void ExtractInputLink(Core& core) {
  EngineState& s = core.state;
  s.HasLink = 0;
  s.FurtherLinks.clear();
  for (const WebLinkScheme& link : kLinkSchemes) {
    const QString literal = QString::fromLatin1(link.literal);
    const qsizetype at = s.InputPhrase.indexOf(literal, 0, Qt::CaseInsensitive);
    if (at < 0) continue;
    const QString tail = s.InputPhrase.mid(at) + ' ';
    const qsizetype length = tail.indexOf(' ') + 1;  // the link and the blank after it
    s.LinkText = tail.left(length);
    s.InputPhrase.remove(at + literal.size(), length - literal.size());
    // The literal stays where the link stood, a word of its own.
    s.InputPhrase.insert(at + literal.size(), ' ');
    s.InputPhrase = SetFurtherLinksAside(s.InputPhrase, at, literal.size(), s.FurtherLinks);
    s.LinkScheme = literal;
    s.HasLink = 1;
    if (core.settings.Box(Option::DetailedLog)) core.log.Add(link.foundLine);
    break;
  }
  s.LinkText = FoldBlanks(s.LinkText, 10).trimmed();
}

void RemoveBotNick(Core& core) {
  EngineState& s = core.state;
  const QString nick = core.settings.Text(Option::Nickname);
  if (!NamesNickAsWord(s.InputPhrase, nick)) return;
  s.InputPhrase = ReplaceAll(ReplaceAll(s.InputPhrase, nick, QString(), Qt::CaseInsensitive), "  ", " ");
  core.log.Add("A.I. > Removed T.E.L.V™ nickname from message.");
}

void RemoveUserNicks(Core& core) {
  EngineState& s = core.state;
  s.MentionsOnlineUser = false;
  const QString botKey = EncodeUserKey(core.settings.Text(Option::Nickname));
  const bool removeNicks = core.settings.Box(Option::RemoveUserNicks);

  QString text = EncodeOperatorSigns(EncodePunctuationAndTeaching(s.InputPhrase.toUpper() + ' '));
  text = ApplyChain(text, kTokensApart);
  for (const char* sign : kSignsApart)
    text = ReplaceAll(text, sign, QString(" ") + QString::fromUtf8(sign) + " ");
  text = ReplaceAll(text, "  ", " ");

  QStringList words = text.split(' ');
  if (words.last().isEmpty()) words.removeLast();  // the blank that closes the last word
  QStringList keys;
  for (const QString& typed : words) keys << WordKey(typed);
  const QVector<std::optional<QString>> users = FindOnlineUsersByKeys(core.db, keys, botKey);
  QString rebuilt;
  // A word stays as typed unless a nick leaves it: typed text that spells a key's token is no
  // character of a nick, and is never turned into one.
  for (qsizetype i = 0; i < keys.size(); ++i) {
    QString word = words[i];
    if (const std::optional<QString>& user = users[i]) {
      s.MentionsOnlineUser = true;
      if (removeNicks) {
        word = KeyWord(ReplaceAll(keys[i], *user, QString(), Qt::CaseInsensitive));
        s.NickRemoved = 1;
        core.log.Add("A.I. > Removed user nickname \"" + KeyWord(*user) + "\" from message.");
      }
    }
    if (!word.isEmpty()) rebuilt += ' ' + word;
  }

  while (rebuilt.endsWith(' ')) rebuilt.chop(1);
  qsizetype start = 0;
  while (start < rebuilt.size() && rebuilt[start] == ' ') ++start;
  while (start < rebuilt.size() && rebuilt[start] == ':') ++start;
  while (start < rebuilt.size() && rebuilt[start] == ' ') ++start;
  text = rebuilt.mid(start);

  for (const char* sign : kSignsApart) {
    const QString bare = QString::fromUtf8(sign);
    text = ReplaceAll(text, " " + bare + " ", bare);
  }
  s.InputPhrase = ReplaceAll(DecodeOperatorTokens(text), "  ", " ");
}

void CollapseRepeatedLetters(Core& core) {
  EngineState& s = core.state;
  s.InputPhrase = CollapseRuns(s.InputPhrase, s.HasLink == 1);
  s.InputPhrase = FoldBlanks(s.InputPhrase, 10);
  s.InputPhrase = TrimBlanks(s.InputPhrase);
  s.HighlightHandled = 0;
  if (s.Input.Highlighted == 1 && s.InputPhrase.isEmpty()) s.InputPhrase = "HIGHLIGHTED";
}

void ConvertMacrons(Core& core) {
  QString& text = core.state.OriginalTextWide;
  text = ApplyChain(text, kMacronsUpper, 5);
  text = ApplyChain(text, kMacronsLower, 5);
}
