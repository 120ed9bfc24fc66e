/*
 * Moves canned replies between the editor's fields and the message store. A handler reads the
 * fields of one EventEditorView, works on the store and leaves its result in the same view.
 * StoredEventMessage joins the two sides: a listed or typed text passes through it before it is
 * looked up, inserted or deleted, so two spellings with one stored form count as one message. The
 * rewriting itself is done by the replacement tables below, where the order of rows and of chains
 * matters.
 */
#include "maintenance/event_editor.h"

#include "brain/event_message_store.h"
#include "core/core.h"
#include "maintenance/event_catalogue.h"
#include "platform/dialogs.h"
#include "platform/text_rewrite.h"

#include <algorithm>
#include <optional>

namespace {

const QString kNoMessages = QStringLiteral("This event does not contain any event messages!");
const QString kAlreadyExists = QStringLiteral("Event system message already exist!");
const QString kAdded = QStringLiteral("Event system message added.");
const QString kDoesNotExist = QStringLiteral("Event system message does not exist!");
const QString kRemoved = QStringLiteral("Event system message removed.");
const QString kUnknownError = QStringLiteral("Unknown error!");
const QString kDescriptionModified = QStringLiteral("Event message description modified.");
const QString kNoDescription = QStringLiteral("No description.");

// Several rounds are asked for where one replacement can leave text that a row matches again, as
// with long runs of blanks or dots.
constexpr int kRounds = 10;

// The stored form, after the text is padded and lower-cased.
const RewriteRow kStoredSigns[] = {{"!", " !"}, {"?", " ?"}, {",", " , "}, {" .", " . "}, {". ", " . "}};
const RewriteRow kStoredDots[] = {{". . . .", " . . . . "}, {". . .", " . . . "}, {". .", " . . "}};
const RewriteRow kStoredColons[] = {{" :", " : "}, {": ", " : "}};
const RewriteRow kStoredBlanks[] = {{"  ", " "}, {"   ", " "}};

// The display form.
const RewriteRow kDisplaySigns[] = {{" !", "!"},   {" ?", "?"},   {" , ", ", "}, {" : ", ": "},
                                    {" :", ": "},  {" . ", ". "}, {" .", ". "}};
const RewriteRow kDisplayDots[] = {{" . ", ". "},        {" .", ". "},     {". .", ".."},
                                   {". . .", "..."},     {".......", "..."}, {"......", "..."},
                                   {".....", "..."},     {"....", "..."}};
const RewriteRow kSpaceAfterDots[] = {{"..", ".. "}, {"...", "... "}};

// The text of a selected message in the edit box.
const RewriteRow kSelectedSigns[] = {{" !", "!"},  {" ?", "?"},   {" , ", ", "}, {" : ", ": "},
                                     {" :", ": "}, {" . ", ". "}, {" .", "."}};

// A typed message cleaned before it is added.
const RewriteRow kTypedSigns[] = {{"'''", "'"}, {"''", "'"},  {"#", " # "}, {"\"\"\"", "\""}, {"\"\"", "\""},
                                  {":::", ":"}, {"::", ":"},  {" : ", ": "}, {" :", ": "},      {"???", "?"},
                                  {"??", "?"},  {" ?", "? "}, {"!!!", "!"},  {"!!", "!"},       {" !", "! "}};
const RewriteRow kTypedCommas[] = {{",,,", ","}, {",,", ","}, {" ,", ", "}};

// A typed message before it is removed.
const RewriteRow kRemovedSigns[] = {{" ?", "? "}, {" !", "! "},  {" .", ". "},
                                    {" ,", ", "}, {" : ", ": "}, {" :", ": "}};

// The middle chain can split a run of dots, which is why the first chain runs again. With the rows
// applied in order as plain replacements, "...a" becomes ".. .a" through the ".." row, and the
// second run turns that into "... a".
QString DotRounds(const QString& text) {
  QString result = ApplyChain(text, kDisplayDots, kRounds);
  result = ApplyChain(result, kSpaceAfterDots);
  return ApplyChain(result, kDisplayDots, kRounds);
}

QString CleanTypedMessage(const QString& typed) {
  QString text = ApplyChain(typed, kTypedSigns);
  text = DotRounds(text);
  return ApplyChain(text, kTypedCommas);
}

// The last step for a text that is shown: it also takes off the blanks that the chains and the
// stored form's padding leave at the ends.
QString Finished(const QString& text) { return FoldBlanks(text, kRounds).trimmed(); }

// The match is exact, letter case included. The handlers ask this before they use the store, so an
// empty or unknown event name never becomes a row name there.
bool IsCatalogueEvent(const QString& event) { return EventCatalogue().contains(event); }

// Messages that differ only in letter case compare equal and keep their order. The list must be
// sorted again after each addition.
void SortMessages(QStringList& messages) {
  std::stable_sort(messages.begin(), messages.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
}

// The typed text became the text the handler works with: it is shown in both fields.
void ShowWorkingText(EventEditorView& view, const QString& text) {
  view.memo = text;
  view.message = text;
}

// The default is also written back into the view, so the field shows the text that is stored.
QString DescriptionOrDefault(EventEditorView& view) {
  if (view.description.isEmpty()) view.description = kNoDescription;
  return view.description;
}

}  // namespace

// The result serves as the lookup key as well as the stored text, so a change to these chains
// would leave rows already stored under the old form unfound. "Hello, you?" is padded and
// lower-cased to " hello, you? ", the signs make it " hello ,  you ? ", and the blank folding ends
// with " hello , you ? ".
QString StoredEventMessage(const QString& text) {
  QString stored = ApplyChain(' ' + text.toLower() + ' ', kStoredSigns);
  stored = ApplyChain(stored, kStoredDots, kRounds);
  stored = ApplyChain(stored, kStoredColons);
  return ApplyChain(stored, kStoredBlanks, kRounds);
}

// This does not fully undo StoredEventMessage: the padding and the spacing of signs go, but the
// typed letter case was lost on storing.
QString DisplayEventMessage(const QString& stored) {
  QString text = ApplyChain(stored, kDisplaySigns);
  text = FoldBlanks(text, 1);
  text = DotRounds(text);
  return Finished(text);
}

QString EventRowName(const Core& core, const QString& event) {
  return core.settings.Box(Option::LatvianEvents) ? event : event + QStringLiteral("_en");
}

// An event outside the catalogue is not looked up and ends in the same message as an event without
// rows. The list is emptied before that check, so the previous event's messages do not stay; the
// description field is left alone.
void SelectEvent(Core& core, EventEditorView& view) {
  const QStringList stored =
      IsCatalogueEvent(view.event) ? ReadEventMessages(core.db, EventRowName(core, view.event)) : QStringList();
  view.memo.clear();
  view.message.clear();
  view.messages.clear();
  if (stored.isEmpty()) {
    Dialogs::Message(kNoMessages);
    return;
  }
  for (const QString& message : stored) view.messages << DisplayEventMessage(message);
  SortMessages(view.messages);
}

// The row is found by turning the listed text back into its stored form. When none is found the
// description is emptied without a message.
void ShowSelectedMessage(Core& core, EventEditorView& view) {
  view.memo = ApplyChain(view.message, kSelectedSigns).trimmed();
  const std::optional<EventMessageRow> row =
      IsCatalogueEvent(view.event)
          ? FindEventMessage(core.db, EventRowName(core, view.event), StoredEventMessage(view.message))
          : std::nullopt;
  view.description = row ? row->description : QString();
}

void AddEventMessage(Core& core, EventEditorView& view) {
  if (!IsCatalogueEvent(view.event)) return;
  const QString description = DescriptionOrDefault(view);
  const QString cleaned = CleanTypedMessage(view.memo);
  if (cleaned.isEmpty()) return;
  // Blanks are folded and trimmed before the text is shown and before the stored form is made, so
  // the fields, the list and the row come from the same text.
  const QString text = Finished(cleaned);
  ShowWorkingText(view, text);
  const QString rowName = EventRowName(core, view.event);
  const QString stored = StoredEventMessage(text);
  // The comparison is between stored forms: "Hi!" is refused when "hi !" is there, since both
  // become " hi ! ".
  if (FindEventMessage(core.db, rowName, stored)) {
    Dialogs::Message(kAlreadyExists);
    return;
  }
  InsertEventMessage(core.db, rowName, description, stored);
  // The new entry keeps its typed letter case until the event is selected again, when the list is
  // rebuilt from the lower-case rows.
  view.messages << text;
  SortMessages(view.messages);
  Dialogs::Message(kAdded);
}

void RemoveEventMessage(Core& core, EventEditorView& view) {
  if (!IsCatalogueEvent(view.event)) return;
  // This chain only moves blanks around signs and does not shorten doubled ones as
  // CleanTypedMessage does. A listed "hi!!" therefore still leads to its row " hi ! ! ", where the
  // cleaning would have made it "hi!".
  const QString typed = ApplyChain(view.memo, kRemovedSigns);
  if (typed.isEmpty()) return;
  const QString text = Finished(typed);
  ShowWorkingText(view, text);
  if (DeleteEventMessages(core.db, EventRowName(core, view.event), StoredEventMessage(text)) == 0) {
    Dialogs::Message(kDoesNotExist);
    return;
  }
  // Every row of the message went, so every listing of it goes, however the list spells it.
  const QString stored = StoredEventMessage(text);
  view.messages.removeIf([&](const QString& shown) { return StoredEventMessage(shown) == stored; });
  view.message.clear();
  view.memo.clear();
  Dialogs::Message(kRemoved);
}

// The row is found by the message field, not by the edit box, so changes typed in the box neither
// matter here nor get stored.
void ModifyEventDescription(Core& core, EventEditorView& view) {
  if (view.event.isEmpty() || view.message.isEmpty()) return;
  const QString description = DescriptionOrDefault(view);
  std::optional<EventMessageRow> row =
      IsCatalogueEvent(view.event)
          ? FindEventMessage(core.db, EventRowName(core, view.event), StoredEventMessage(view.message))
          : std::nullopt;
  if (!row) {
    Dialogs::Message(kUnknownError);
    return;
  }
  row->description = description;
  RewriteEventMessage(core.db, *row);
  Dialogs::Message(kDescriptionModified);
}

// EventRowName reads the language setting at each call, so a listing left from the other set no
// longer fits the row names. With the event emptied, adding, removing and re-describing do nothing
// until an event is selected again.
void SwitchEventLanguage(EventEditorView& view) {
  view.event.clear();
  view.message.clear();
  view.description.clear();
  view.memo.clear();
}

// The blanks around each inserted text keep it apart from the words beside it; InsertEditorTag
// folds those that turn out double.
const QVector<EditorTag>& EditorTags() {
  static const QVector<EditorTag> tags{
      {"AddNextLine1", "# (Add Second Line)", " # "},
      {"ACTION1", "[ACTION]", " [ACTION] "},
      {"TELVNICK1", "[TELVNICK]", " [TELVNICK] "},
      {"USERNICK1", "[USERNICK]", " [USERNICK] "},
      {"SOMENICK1", "[SOMENICK]", " [SOMENICK] "},
      {"IME1", "[TIME]", " [TIME] "},
      {"N1", "[DATE]", " [DATE] "},
      {"OWNERSNICK1", "[OWNERSNICK]", " [OWNERSNICK] "},
      {"ANSWEROWNER1", "[ANSWEROWNER]", " [ANSWEROWNER] "},
      {"ACK1", "[ACK]", " [ACK] "},
      {"HISTMINDIF1", "[HISTMINDIF]", " [HISTMINDIF] "},
      {"HISTPHRASE1", "[HISTPHRASE]", " [HISTPHRASE] "},
      {"NUMINTERFACES1", "[NUMINTERFACES]", " [NUMINTERFACES] ", true},
      {"NUMINTERFACEQ1", "[NUMINTERFACEQ]", " [NUMINTERFACEQ] ", true},
      {"NUMSYNONYMCMD1", "[NUMSYNONYMCMD]", " [NUMSYNONYMCMD] ", true},
      {"NUMSYNONYMWRD1", "[NUMSYNONYMWRD]", " [NUMSYNONYMWRD] ", true},
      {"NUMSYNONYMCOR1", "[NUMSYNONYMCOR]", " [NUMSYNONYMCOR] ", true},
      {"NUMCONTEXTWRD1", "[NUMCONTEXTWRD]", " [NUMCONTEXTWRD] ", true},
      {"NUMPOSITIVESW1", "[NUMPOSITIVESW]", " [NUMPOSITIVESW] ", true},
      {"NUMNEGATIVESW1", "[NUMNEGATIVESW]", " [NUMNEGATIVESW] ", true},
      {"NUMCASESENSWD1", "[NUMCASESENSWD]", " [NUMCASESENSWD] ", true},
      {"NUMSYSMESAGES1", "[NUMSYSMESAGES]", " [NUMSYSMESAGES] ", true},
      {"NUMKNOWNUSERS1", "[NUMKNOWNUSERS]", " [NUMKNOWNUSERS] ", true},
      {"NUMDTUNSOLVED1", "[NUMDTUNSOLVED]", " [NUMDTUNSOLVED] ", true},
  };
  return tags;
}

// With "hi there", caret 3 and " [ACK] ", the joined text has 15 characters and folds to the 14 of
// "hi [ACK] there"; the caret goes to 3 + 7 - 1 = 9, just before "there". In an empty text both
// outer blanks are trimmed and the caret ends at 0 + 7 - 2 = 5. A caret outside the text is first
// moved to its nearer end.
EditedText InsertEditorTag(const QString& text, int caret, const QString& tag) {
  const int at = std::clamp(caret, 0, int(text.size()));
  const QString inserted = text.left(at) + tag + text.mid(at);
  const QString folded = Finished(inserted);
  const int removed = int(inserted.size() - folded.size());
  return {folded, std::clamp(at + int(tag.size()) - removed, 0, int(folded.size()))};
}
