#pragma once
// One received IRC line as a value. Every handler decides on these fields (sender, command,
// target), never on substrings of the raw line. The parser is pure and total: any input gives a
// message, an unusable one has an empty command.

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// Numeric replies the client and the bot act on.
namespace IrcNumeric {
constexpr int Welcome = 1;               // RPL_WELCOME: registration is complete
constexpr int ISupport = 5;              // RPL_ISUPPORT: the server's names and modes
constexpr int ChannelModeIs = 324;       // RPL_CHANNELMODEIS: answer to the MODE query
constexpr int NamReply = 353;            // RPL_NAMREPLY
constexpr int EndOfNames = 366;          // RPL_ENDOFNAMES
constexpr int ErroneousNickname = 432;   // ERR_ERRONEUSNICKNAME
constexpr int NicknameInUse = 433;       // ERR_NICKNAMEINUSE
constexpr int UnavailableResource = 437; // ERR_UNAVAILRESOURCE
}  // namespace IrcNumeric

// How the server folds letter case in nicks and channel names (its 005 CASEMAPPING): ASCII letters
// always; "rfc1459" also takes []\~ for {}|^, "strict-rfc1459" []\ for {}|. A server that names no
// mapping, or one unknown here, is taken as rfc1459, the protocol's own.
enum class IrcCaseMapping { Ascii, Rfc1459, StrictRfc1459 };
IrcCaseMapping CaseMappingNamed(const QString& name);
QString IrcFold(const QString& text, IrcCaseMapping mapping);

// IRC nicks and channel names ignore letter case as the server folds it; a server may echo a name in
// another case than it was typed. An empty name is nobody's.
bool SameNick(const QString& a, const QString& b, IrcCaseMapping mapping = IrcCaseMapping::Rfc1459);

struct IrcMessage {
  QString raw;      // the decoded line without its CR/LF
  QString tagsRaw;  // IRCv3 message tags as received, without the leading '@'
  QList<QPair<QString, QString>> tags;  // parsed tags, values unescaped, in order of appearance
  QString prefix;   // without the leading ':'
  QString nick;     // of a user prefix ("nick!user@host"); empty for a server prefix
  QString user;
  QString host;     // the host of a user prefix, or the server name of a server prefix
  QString command;  // upper-cased; empty when the line holds no command
  QStringList params;        // middle parameters, then the trailing one
  bool hasTrailing = false;  // the last parameter was given after " :"
  // A line parsed from its bytes also keeps the sender's nick and the first parameter as the server
  // sent them: the text of a nick that is no UTF-8 is not the nick the server knows.
  QByteArray wireNick;
  QByteArray wireFirstParam;

  bool IsValid() const { return !command.isEmpty(); }
  bool IsServerPrefix() const { return !prefix.isEmpty() && nick.isEmpty(); }
  // The numeric reply code, or -1 for a named command.
  int Numeric() const;
  // A parameter by index; empty when missing.
  QString Param(int index) const { return params.value(index); }
  // The value of a tag; nullopt when the tag is absent.
  std::optional<QString> Tag(const QString& key) const;
};
Q_DECLARE_METATYPE(IrcMessage)

// A received line's bytes as text: UTF-8, and Windows-1257 where the bytes are not valid UTF-8.
QString DecodeIrcLine(const QByteArray& bytes);

IrcMessage ParseIrcLine(const QString& line);
IrcMessage ParseIrcLine(const QByteArray& line);

// The value of one token of a 005 line ("CASEMAPPING=ascii" gives "ascii", a bare "SAFELIST" an
// empty text); nullopt when the line is no 005 or does not hold the token.
std::optional<QString> ISupportValue(const IrcMessage& message, const QString& token);

// CTCP: a PRIVMSG or NOTICE text framed in \x01. Some clients leave out the closing \x01.
struct CtcpMessage {
  QString command;  // upper-cased ("ACTION", "VERSION" ...)
  QString args;     // the text after the first blank, unchanged
};
bool IsCtcp(const QString& text);
std::optional<CtcpMessage> ParseCtcp(const QString& text);
// The text of a CTCP ACTION; nullopt when the text is no action.
std::optional<QString> ActionText(const QString& text);
