/*
 * Writes each piece of a log by opening its file anew, so no file stays open between calls; all
 * writes go through Append, which creates what is missing and throws LogFileError on failure. An
 * NLP record comes in two halves: AppendNlpLogRecord leaves its last line open and
 * CompleteNlpLogRecord ends it, so they must run in that order for the same conversation. Chat
 * lines are each written whole. Input and output apply the same name rules, which lets both sides
 * of a conversation meet in one file.
 */
#include "dialogue/dialogue_logs.h"

#include "core/core.h"
#include "platform/program_folder.h"
#include "platform/text_rewrite.h"
#include "platform/time_source.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace {

const std::array<RewriteRow, 4> kConversationNameRules = {{
    {"\\", ""},
    {"/", ""},
    {"|", ""},
    {"*", "_"},
}};

// How the answer reads in the NLP log: marks pulled to their words.
const std::array<RewriteRow, 3> kLoggedAnswerRules = {{
    {" !", "!"},
    {" ?", "?"},
    {" , ", ", "},
}};

QString DateText() { return TimeSource::Now().toString("dd.MM.yyyy"); }
QString TimeText() { return TimeSource::Now().toString("HH:mm:ss"); }
QString Stamp() { return DateText() + " AT " + TimeText(); }

QString LogPath(const QString& dir, const QString& conversation) {
  return Paths::LogFile(dir, conversation + ".log");
}

// Appends text to a log file, creating the file (0600) and its folders (0700) when missing; a new
// file starts with `header` and a line end when one is given.
void Append(const QString& path, const QString& text, const QString& header = {}) {
  // Asked before the open below, which creates the file; asked later, a new file would look old
  // and get no header.
  const bool isNew = !QFileInfo::exists(path);
  // A file that is there has its folders: they are looked at only for a new one.
  const QString dir = QFileInfo(path).path();
  if (isNew && (!Paths::EnsurePrivateDir(Paths::LogsDir()) || !Paths::EnsurePrivateDir(dir)))
    throw LogFileError(("Cannot create the log folder " + dir).toStdString());
  QFile file(path);
  // The permissions count only when this open creates the file; one that exists keeps its own.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append, QFile::ReadOwner | QFile::WriteOwner))
    throw LogFileError(("Cannot open the log file " + path + ": " + file.errorString()).toStdString());
  QByteArray bytes;
  if (isNew && !header.isEmpty()) bytes += (header + "\n").toUtf8();
  bytes += text.toUtf8();
  // QFile buffers writes, so a full disk may show only at the flush; without it the error would go
  // unnoticed when the file closes.
  if (file.write(bytes) != bytes.size() || !file.flush())
    throw LogFileError(("Cannot write the log file " + path + ": " + file.errorString()).toStdString());
}

void CreateWithHeader(const QString& path, const QString& header) {
  // Append would add nothing to an existing file; returning here also spares opening it, so a log
  // that cannot be opened raises no error at this point.
  if (QFileInfo::exists(path)) return;
  Append(path, {}, header);
}

QString PrivilegeText(int level) {
  switch (level) {
    case 1: return "owner/coowner";
    case 2: return "super moderator";
    case 3: return "basic moderator";
    case 4: return "ignored";
    default: return "basic user";
  }
}

}  // namespace

QString ConversationName(const QString& replyTarget, const QString& nick) {
  const QString name = replyTarget.contains('#') ? replyTarget : nick;
  return ApplyChain(name, kConversationNameRules);
}

QString NlpLogPath(const QString& conversation) { return LogPath(Paths::NlpLogDir(), conversation); }
QString ChatLogPath(const QString& conversation) { return LogPath(Paths::ChatLogDir(), conversation); }

void CreateConversationLogs(const QString& conversation) {
  CreateWithHeader(NlpLogPath(conversation), "NLP LOG CREATED IN: " + Stamp());
  CreateWithHeader(ChatLogPath(conversation), "CHAT LOG CREATED IN: " + Stamp());
}

void AppendNlpLogRecord(Core& core, const QString& convertedText) {
  const EngineState& s = core.state;
  const QString received = convertedText.isEmpty() ? QString("UNKNOWN INPUT") : convertedText;
  const QString language = core.settings.Box(Option::LatvianMode) ? "latvian" : "english";
  const QString record = Stamp() + " | " + s.Input.UserNick + " | User privileges: " +
                         PrivilegeText(s.PrivilegeLevel) + " | User personality: " +
                         s.Personality.toLower() + " | Current daytime: " + s.Daytime.toLower() +
                         " | Current category: " + s.Category.toLower() + "\n" +
                         "System language: " + language + " | System received: " + received.toLower();
  Append(NlpLogPath(ConversationName(s.Input.ReplyTarget, s.Input.UserNick)), record,
         "NLP LOG CREATED IN: " + Stamp());
}

void CompleteNlpLogRecord(const QString& replyTarget, const QString& answer) {
  // "Hello , you !" is logged as "hello, you!".
  const QString shown = ApplyChain(answer, kLoggedAnswerRules).trimmed().toLower();
  // The target stands in for the nick too: a private answer reaches the file of its input only
  // when both give the same name.
  Append(NlpLogPath(ConversationName(replyTarget, replyTarget)), " | System response: " + shown + "\n",
         "NLP LOG CREATED IN: " + Stamp());
}

void AppendChatLogInputLine(Core& core, const TInput& input) {
  const QString bot = core.settings.Text(Option::Nickname);
  const QString phrase = input.Phrase.toLower();
  QString line = Stamp() + " | " + input.UserNick + " > ";
  if (input.InputKind == InputFrom::Local) line += bot + " (LOCAL) > ";
  if (input.InputKind == InputFrom::ChannelNamingBot) line += bot + " > ";
  Append(ChatLogPath(ConversationName(input.ReplyTarget, input.UserNick)), line + phrase + "\n",
         "CHAT LOG CREATED IN: " + Stamp());
}

void AppendChatLogOutputLine(Core& core, InputFrom kind, const QString& conversation,
                             const QString& nick, const QString& text) {
  const QString bot = core.settings.Text(Option::Nickname);
  QString line = Stamp() + " | " + bot;
  if (kind == InputFrom::Local) line += " (LOCAL) > " + nick;
  if (kind == InputFrom::ChannelNamingBot) line += " > " + nick;
  line += " > " + text + "\n";
  // The caller has already chosen the conversation, so only the character rules are applied here.
  // No header is passed: a chat log has one only if CreateConversationLogs or an input line
  // created the file.
  Append(ChatLogPath(ApplyChain(conversation, kConversationNameRules)), line);
}
