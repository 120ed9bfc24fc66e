// "[ERASE]" and "[ERASEALL]": what the bot just said to the user leaves its brain, unless the
// owner's options protect it.

#include "teaching/response_erasing.h"

#include "brain/interface_store.h"
#include "brain/last_phrase_store.h"
#include "brain/user_stats_store.h"
#include "core/core.h"
#include "core/phrase_tokens.h"
#include "dialogue/stages.h"
#include "teaching/teaching_stages.h"
#include "platform/text_rewrite.h"
#include "teaching/privileges.h"
#include "teaching/teaching_outcome.h"

#include <optional>

namespace {

const QString& kContextBack = PhraseToken::ContextBack;

struct Mode {
  bool multiple;
  const char* received;
  const char* erasing;
  const char* completed;  // the log line; the hint is the same without "A.I. > " and lower-cased
  const char* success;
  const char* nothing;
};
const Mode kSingle = {false, "A.I. > Received response erase command.", "A.I. > Erasing response from memory..",
                      "Response erase completed successfully.", "On Manual Erasing - Response - Success",
                      "On Manual Erasing - System"};
const Mode kMultiple = {true, "A.I. > Received multiple response erase command.",
                        "A.I. > Erasing multiple responses from memory..",
                        "Multiple response erase completed successfully.",
                        "On Manual Erasing - Multiple Response - Success", "On Manual Erasing - System Multiple"};

QString LowerFirst(const QString& text) { return text.left(1).toLower() + text.mid(1); }

// A reply of the step: its event, the input kept as the user's last one where it says so, and the
// hint; the input is answered.
void Reply(Core& core, const QString& event, bool save, const QString& hint, const QStringList& log = {}) {
  for (const QString& line : log) core.log.Add(line);
  core.state.EventName = event;
  SelectEventMessage(core);
  if (save) SaveInputContext(core);
  SendTeachingHint(core, hint);
  core.state.Erased = 1;
  core.state.Answered = 1;
}

}  // namespace

QString ContextLinkText(const QString& answer, const QString& question) {
  const qsizetype cut = answer.indexOf('#');
  QString line = cut < 0 ? answer : answer.left(cut);
  const QString link = line.replace(' ', '%') + kContextBack + question;
  return ReplaceAll(link, "%%", "%");
}

QString LinkedKeyword(const QString& contextualQuestion, const QString& linkText) {
  const QString& link = PhraseToken::ContextLink;
  const qsizetype at = contextualQuestion.indexOf(linkText, 0, Qt::CaseInsensitive);
  QString part = contextualQuestion.mid(1, at < 1 ? 0 : at - 1);
  QString keyword;
  // Each context of the chain names its keyword before its link; the last one is the answer's.
  for (qsizetype token = part.indexOf(link); token >= 0; token = part.indexOf(link)) {
    keyword = part.left(std::max<qsizetype>(0, token - 1));
    part = part.mid(token + link.size() + 1);
  }
  if (const qsizetype back = keyword.indexOf(kContextBack); back >= 0)
    keyword = keyword.mid(back + kContextBack.size() + 1);
  return keyword.replace('%', ' ').trimmed();
}

void EraseResponse(Core& core) {
  EngineState& s = core.state;
  // The operator, in a message meant for the bot.
  if (s.Input.InputKind == InputFrom::Channel) return;
  const QString phrase = s.InputPhrase.toUpper();
  const Mode* mode = phrase.contains("[ERASE]") ? &kSingle : phrase.contains("[ERASEALL]") ? &kMultiple : nullptr;
  if (!mode) return;
  core.log.Add(mode->received);

  // The owner's gate and the user's rights.
  if (!core.settings.Box(Option::AllowErasing)) {
    Reply(core, "On Manual Erasing - Erasing Not Allowed", true, "response erasing restricted by owner.",
          {"A.I. > Response erasing restricted by owner.", "A.I. > Response erasing canceled."});
    return;
  }
  if (s.PrivilegeLevel == Privilege::BasicUser) {
    Reply(core, "On Manual Erasing - Restricted For You", false, "response erasing restricted for you.",
          {"A.I. > Response erasing restricted for user: " + s.Input.UserNick});
    return;
  }

  // What the bot said last, and to which question.
  const std::optional<UserLastPhrase> userRow = FindUserLastPhrase(core.db, s.CurrentUserKey);
  if (!userRow) return;
  QString question = userRow->originalQuestion.toUpper();
  if (!question.contains('%')) question = QuestionPattern(question);
  s.InterfaceTable = userRow->interfaceType;
  const std::optional<AiLastPhrase> aiRow = FindAiLastPhrase(core.db, s.CurrentUserKey);
  if (!aiRow) return;
  const QString answer = StoredAnswer(aiRow->phrase);
  const QString table = s.InterfaceTable;

  // Under "Protect Taught Responses" taught responses are the owner's to erase.
  if (core.settings.Box(Option::ProtectTaughtResponses) && s.PrivilegeLevel != Privilege::Owner &&
      HasResponse(core.db, table, question, answer)) {
    Reply(core, "On Manual Erasing - Response - Protected", true, "response is protected from erasing.",
          {"A.I. > Response is protected from erasing.", "A.I. > Response erasing canceled."});
    return;
  }
  // Under "Protect Contextual Data" an answer that contextual responses were taught after stays.
  const QString linkText = ContextLinkText(answer, question);
  const bool protectContext = core.settings.Box(Option::ProtectContextualData);
  if (protectContext) {
    core.log.Add("A.I. > Processing contextual data check..");
    if (const std::optional<QString> linked = FindContextualQuestionHolding(core.db, linkText)) {
      const QString keyword = LinkedKeyword(*linked, linkText);
      s.UserVariablesFor(s.Input.UserNick).Ack = keyword;
      Reply(core, "On Manual Erasing - Response - Contain Context Data", true, "response linked with contextual data.",
            {"A.I. > Response linked with contextual data.", "A.I. > Response erasing canceled."});
      return;
    }
    core.log.Add("A.I. > Response not linked with contextual data.");
  }

  // The erasing, with the contextual responses of the answer unless they are kept.
  core.log.Add(mode->erasing);
  const bool eraseLinked = !protectContext && !core.settings.Box(Option::KeepLinkedContext);
  const int erased = EraseTaughtResponses(core.db, table, question,
                                          mode->multiple ? std::nullopt : std::optional<QString>(answer),
                                          eraseLinked ? linkText : QString());
  if (erased == 0) {
    Reply(core, mode->nothing, true, "response(s) does not exist.", {"A.I. > Response(s) does not exist."});
    return;
  }
  // Done: the user is told how it went and the erased rows are counted.
  const QString completed = QString::fromLatin1(mode->completed);
  Reply(core, mode->success, true, LowerFirst(completed), {"A.I. > " + completed});
  CountErasedResponses(core.db, s.CurrentUserKey, erased, mode->multiple ? erased : 1);
}
