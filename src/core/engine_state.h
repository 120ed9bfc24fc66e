#pragma once
// The dialogue engine's working state: the queues, the current input, its classification, the
// per-input result flags, the texts passed between stages and the per-user lists. One object lives
// in the Core for the whole run. State that one subsystem alone owns lives with it (the IRC link's
// server values and channel status, the console's start-up values, the pending context-learning
// choices) and is reached through Core::Part.

#include "core/input_from.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <deque>

// One input as it came in: queued oldest first, and the current input from its intake to its reply.
// The texts are copies of the working texts at queueing time; the stages rewrite those in EngineState.
struct TInput {
  InputFrom InputKind = InputFrom::Local;
  QString UserAddress;     // the user's IRC address, "127.0.0.1" for local input
  QString ReplyTarget;     // the channel of a channel input, else the user's nick
  QString UserNick;        // the nick as received
  QString Text;            // the message as received
  QString TextWide;        // the message in its original letter case
  QString Phrase;          // the upper-case working phrase
  int Highlighted = 0;     // the message names the bot's nick as a word
  int IsPrivateInput = 0;  // not said on a channel: local input and private messages
  // A private message, or one that names the bot: the input is meant for it.
  bool MeantForTheBot() const { return IsPrivateInput == 1 || Highlighted == 1; }
};

// One queued answer.
struct TMMAS {
  QString UserKey;  // the addressee's user key (the channel name for the test-mode notice)
  QString Answer;   // the whole answer, upper case, lines separated by "#"
  QString Target;   // the channel of a channel input, else the user's nick
  InputFrom Kind = InputFrom::Local;
};

// The in-memory state of one nick while the program runs, found by the nick as received.
struct TUserVariables {
  QString Nick;
  int RepeatCount = 0;
  // The minute (counted from the epoch, so a block runs across the hour) until which a repeating
  // user is ignored.
  qint64 RepeatBlockMinute = 0;
  QString Ack;
  QString AnswerOwner;
  QString LastAnswer;
  quint32 LastMessageTick = 0;
  int FloodLineCount = 0;
  int FloodKickCount = 0;
  std::array<QString, 11> History;       // element 0 newest, upper case
  std::array<quint32, 11> HistoryTicks{};
  int SpamCount = 0;
  int SpamKickCount = 0;
  QString LastMessage;
  int RepeatMessageCount = 0;
  int LongMessageCount = 0;
  int LongWordMessageCount = 0;
  int CapsMessageCount = 0;
  int JoinFloodKickCount = 0;
  quint32 LastJoinTick = 0;
  int JoinFloodCount = 0;
  int BadNickCount = 0;
  int BadContentCount = 0;
  int BadContentKickCount = 0;
  int LonelyDialogCount = 0;
  int HistMinDif = 0;
  QString HistPhrase;
};

// One Lonely Talking entry.
struct TLTimers {
  InputFrom Kind = InputFrom::Local;
  QString Target;
  QString UserKey;   // unique in the list
  QString LastTalk;  // "hh:mm:ss"
  // The tick count (TimeSource::TickCount) of that input: the silence is measured from it, so it
  // runs on across midnight and clock changes.
  quint32 LastTalkTick = 0;
};

// Intelligent Mode: time of day of the last highlight, or of the last public message, on a channel.
struct TLPRecord {
  QString Channel;
  int Hour = 0, Minute = 0, Second = 0;
};
// Intelligent Mode: a phrase already reacted to on a channel.
struct TLPRecord2 {
  QString Channel;
  QString Phrase;
};

// One substitution already applied in a dictionary run.
struct TTString {
  QString Pattern;
  int Count = 0;
};

// The per-input result flags: every one is 0 when a pass begins (ResetInputState assigns a fresh
// PassFlags). A flag that must live past its pass belongs in EngineState instead.
struct PassFlags {
  int Answered = 0;
  bool MatchedFromDatabase = false;
  int Learned = 0;
  int Erased = 0;
  int ResponseTeachCommand = 0;
  int CommandDone = 0;
  int CommandSkipped = 0;  // the command was taken but not run: the user's replies still wait
  int CreditsAnswered = 0;
  int ContextKeywordFound = 0;
  int RepetitionState = 0;
  int EmptyInputHandled = 0;
  int HighlightHandled = 0;
  int AnswerOwnerHandled = 0;
  int StopLonelyHandled = 0;
  int StopMmasHandled = 0;
  int ConverterHandled = 0;
  int NickRemoved = 0;
  int OwnerActivated = 0;  // the input was the owner's activation code and enrolled its host
  // The pattern tables whose unusable patterns this pass has already named on the console.
  QStringList PatternTablesNamed;
};

struct EngineState : PassFlags {
  // Queues.
  QVector<TInput> InputQueue;
  // Nicks whose inputs are being dropped for having too many waiting: the console names a burst once.
  QStringList InputFloodNicks;
  QVector<TMMAS> MmasQueue;
  // User keys of the answers being sent, in the order they were started (served in that order).
  QStringList MmasStartOrder;

  // Current input: what came with it, and the working texts the stages rewrite.
  TInput Input;
  QString CurrentUserKey;  // the nick as received at intake; its user-key form from the reset on
  QString OriginalText;
  QString OriginalTextWide;
  QString InputPhrase;
  QString InputPhraseVariant;
  int IsLocalInput = 0;

  // Classification.
  int PrivilegeLevel = 0;
  QString PrivilegeHost;
  bool TestModeModerator = false;
  QString Daytime;
  QString TodayText;  // "yyyy.mm.dd"
  QString NowText;    // "hh:mm:ss"
  QString Personality;
  QString Category = "DEFAULT";
  QString InterfaceTable;

  // Flags that their own stage clears when it starts.
  int HasLink = 0;
  int ExtendCommand = 0;
  int AdmExpandHandled = 0;
  int KeyEventState = 0;
  int KeyEventActive = 0;
  bool IntelligentBlocked = false;
  int AnsweredByAdm = 0;
  bool MentionsOnlineUser = false;

  // Texts passed between stages.
  QString EventName;
  QString ResponseText;
  QString OutputText;
  QString TrainingHint;
  QString DatabaseMatch;
  QString MatchedQuestion;
  // The web link cut out of the phrase and the scheme literal left where it stood; both keep their
  // values until the next link is found and mean something only while HasLink is 1. The further
  // links of the same phrase stand aside as tokens until smart input correction puts them back.
  QString LinkScheme;
  QString LinkText;
  QStringList FurtherLinks;

  // Delivery values of the answer being sent.
  QString DeliveryUserKey;
  QString DeliveryNick;
  QString DeliveryChannel;

  // Lonely Talking values passed between its steps and the answer queue.
  QString LonelyUserKey;

  // Per-line values of the delivery.
  int LineSent = 0;
  int IsAction = 0;
  int OutputLengthBefore = 0;
  int OutputLengthAfter = 0;

  // Counters shown in the main console.
  int NlpCount = 0;
  int InputsLeft = 0;
  int MmasLeft = 0;

  // Row counts of the brain, refreshed at the start of each pass: the counting tags of the output
  // and the statistics command read them. NumCaseSensWd adds up words_css and words_cs.
  int NumInterfaceS = 0;
  int NumInterfaceQ = 0;
  int NumSynonymCmd = 0;
  int NumSynonymWrd = 0;
  int NumSynonymCor = 0;
  int NumContextWrd = 0;
  int NumPositiveSw = 0;
  int NumNegativeSw = 0;
  int NumCaseSensWd = 0;
  int NumSysMessages = 0;
  int NumKnownUsers = 0;
  int NumDtUnsolved = 0;

  // Pause state shared by the console and the IRC handlers.
  int Paused = 0;

  // Per-user and per-channel lists.
  // A deque, so that an entry found stays where it is while later entries are added.
  std::deque<TUserVariables> UserVariables;
  QVector<TLTimers> LonelyTimers;
  QVector<TLPRecord> HighlightTimes;
  QVector<TLPRecord> PublicMessageTimes;
  QVector<TLPRecord2> AnsweredPhrases;
  QVector<TTString> SeenSubstitutions;

  // The entry of a nick as received, if it has one.
  TUserVariables* FindUserVariables(const QString& nick) {
    for (TUserVariables& entry : UserVariables)
      if (entry.Nick == nick) return &entry;
    return nullptr;
  }
  // The entry of a nick as received, created with every counter 0 the first time it is needed.
  TUserVariables& UserVariablesFor(const QString& nick) {
    if (TUserVariables* entry = FindUserVariables(nick)) return *entry;
    UserVariables.push_back(TUserVariables{});
    UserVariables.back().Nick = nick;
    return UserVariables.back();
  }
};
