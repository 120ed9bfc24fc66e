/*
 * Holds the help texts as one table of keyed blocks and turns a requested block into a reply
 * script. The table is the single source for both public functions: one lists its keys, the other
 * looks a key up and walks that block's entries in order, so a key that is listed can also be
 * answered. Nothing is sent from here. The script is handed back to the caller, and pauses are
 * only recorded in it as steps for the reply queue to time. The table is constant, so calls share
 * no changing state and need no particular order.
 */
#include "teaching/help_system.h"

#include <initializer_list>
#include <vector>

namespace {

// Where a line names the product's web address.
const QString kLinkMark = QStringLiteral("<link>");

// One line of a block, or (without text) a pause before the next line.
struct HelpEntry {
  // Null marks a pause; an empty string is still a line. The two must stay distinct, because the
  // "!CONTACTS" block has an entry with empty text. The pointer is not owned: the table gives it
  // string literals, which live as long as the program.
  const char* text;
  // Nominal milliseconds, read only when the text is null. The reply queue scales the value
  // through TimeSource when it reaches the step.
  int pauseMs;
};

// Builds an entry that is sent as text. Passing null here would turn the entry into a pause of 0
// ms.
constexpr HelpEntry Line(const char* text) { return {text, 0}; }
// Builds an entry that sends nothing and holds back the lines after it. In "!HELP 1" the pauses
// are 2000, 2500, 2500 and 2500, so its last group starts after at least 9500 nominal ms.
constexpr HelpEntry Pause(int ms) { return {nullptr, ms}; }

// One help command with its answer. The order of the entries is the order in which the user
// receives them.
struct HelpBlockRows {
  // Upper case and plain ASCII, since the lookup compares it exactly and reads it as Latin-1. A
  // key with a lower-case letter would not match an upper-case phrase.
  const char* key;
  std::vector<HelpEntry> entries;
};

// The order of the rows is the order HelpKeys reports, so moving a row also changes the order in
// which the commands are tried. Each key should appear once: the lookup does not stop at its first
// match, and a second row with the same key would add its lines to the same script.
const std::vector<HelpBlockRows>& Blocks() {
  // Built on the first call and kept until the program ends, which makes the returned reference
  // valid for every caller.
  static const std::vector<HelpBlockRows> blocks = {
      {"!HELP",
       {Line("Welcome to the T.E.L.V™ Zodozade Meridane™ help system!"),
        Line("This help system will provide you with:"), Pause(2000),
        Line("0. Information about T.E.L.V™."), Line("1. User commands."),
        Line("2. Owner and co-owner commands."), Line("3. Instructions on program training."),
        Line("4. Technical information."), Line("5. Developers' contact information."), Pause(2000),
        Line("To begin type !Help + number of section!"), Line("EXAMPLE: !Help 5"),
        Line("CAUTION: Use all commands only in program's private section!")}},
      {"!HELP 0",
       {Line("INFORMATION ABOUT T.E.L.V™"), Pause(2000),
        Line("- T.E.L.V™ (Talking Environment Learning Voice) is a program meant to make a conversation "
             "with users of any IRC server. The goal of the program is to learn information from people "
             "and then make its own personality basing on this information."),
        Line("- This program is trainable with simple commands. The program can be taught with responses "
             "to the user questions, synonyms, context words, case sensitive words, bad words, good words "
             "and more.."),
        Line("- Everyone can be a teacher for this program. Together we can create a superior and smart "
             "interactive information database that can answer to every question asked by a person."),
        Line("- See T.E.L.V™ project homepage: <link> for more information about the program. Thank you "
             "for any support.")}},
      {"!HELP 1",
       {Line("USER COMMANDS"), Pause(2000),
        Line("- !Hello telv: Use this command to see, if T.E.L.V™ is online."),
        Line("- !Who is owner: Use this command to see who T.E.L.V™ owner is."),
        Line("- !My status: Use this command to see your status."),
        Line("- !Status of + Nick: Use this command to see the status of other user."), Pause(2500),
        Line("- !Brain info: Display detailed status of T.E.L.V™ brain."),
        Line("- !Qmatches + sentence: Display number of querry matches for the entered sentence in "
             "T.E.L.V™ brain."),
        Line("- !Rmatches + sentence: Display number of response matches for the entered sentence in "
             "T.E.L.V™ brain."),
        Pause(2500), Line("- !Teached: Display the number of responses taught by you."),
        Line("- !Teached + Nick: Display the number of responses taught by other user."),
        Line("- !Erased: Display the number of responses erased by you."),
        Line("- !Erased + Nick: Display the number of responses erased by other user."), Pause(2500),
        Line("- !Last phrase: Display your last phrase."),
        Line("- !Last phrase + Nick: Display the last phrase of other user."),
        Line("- !Tm on/off: Enable or disable training mode.")}},
      {"!HELP 2",
       {Line("OWNER AND CO-OWNER COMMANDS"), Pause(2000), Line("- !Join + Channel: Join specific channel."),
        Line("- !Part + Channel: Part specific channel."), Line("- !Part all: Part all channels."),
        Pause(2500), Line("- !Set cowner + Nick: Set user as a T.E.L.V™ co-owner."),
        Line("- !Set smoderator + Nick: Set user as a T.E.L.V™ super moderator."),
        Line("- !Set bmoderator + Nick: Set user as a T.E.L.V™ basic moderator."), Pause(2500),
        Line("- !Set buser + Nick: Set user as a basic user."),
        Line("- !Set ignored + Nick: Set user as ignored for T.E.L.V™."),
        Line("- !Incognito add/rem + Nick: Add or remove incognito status for the user."),
        Line("- !Bc add/rem + word: Add or remove word that is meant as bad content.")}},
      {"!HELP 3",
       {Line("PROGRAM TRAINING INFORMATION"), Pause(2000), Line("- !Trules: Training rules."),
        Line("- !Tm info: Information about training mode."), Line("- !Tcommands: Training commands.")}},
      {"!HELP 4",
       {Line("TECHNICAL INFORMATION"), Pause(2000), Line("- !Core: Information about T.E.L.V™ Core."),
        Line("- !Database: Information about T.E.L.V™ database."),
        Line("- !MMAS: Information about T.E.L.V™ answering system."),
        Line("- !Brenholt: Information about T.E.L.V™ Brenholt™.")}},
      {"!HELP 5", {Line("Type \"!Contacts\" for program developers' contact information.")}},
      {"!CONTACTS",
       {Line("CONTACT INFORMATION"), Pause(2000), Line(""), Line("- T.E.L.V™ Project Homepage: <link>"),
        Line("- T.E.L.V™ Information Center: info@meridane.example"),
        Line("- T.E.L.V™ Administration: admin@meridane.example"),
        Line("- T.E.L.V™ Support Center: support@meridane.example")}},
      {"!TCOMMANDS",
       {Line("TRAINING COMMANDS"), Pause(2000), Line("- # + response: Teach a response to your last input."),
        Line("- ## + sentence: Add a sentence to the last program response to extend it."), Pause(2000),
        Line("- Word = synonym: Teach a synonym."), Line("- Word <> synonym: Erase the existing synonym."),
        Pause(2000), Line("- Word + >>: Teach context keyword(s)."),
        Line("- Word + <<: Erase the existing context keyword(s).")}},
      {"!TRULES",
       {Line("TRAINING RULES"), Pause(2000),
        Line("- Training of the program is allowed for the owner, co-owners, super moderators and basic "
             "moderators of the program."),
        Line("- Basic moderators can train the program only with responses and extend them with additional "
             "sentences."),
        Line("- Super moderators can train program also with synonyms, context keywords, bad words, good "
             "words, etc."),
        Line("- Program owner and co-owners can train the program with everything."),
        Line("- Basic users can only make conversation with the program.")}},
      {"!CORE",
       {Line("INFORMATION ABOUT T.E.L.V™ CORE"), Pause(2000),
        Line("- Our program T.E.L.V™ Zodozade Meridane™ is created to run on most of the Microsoft Wondows "
             "platforms and consume less system resources."),
        Line("- Its source code is written in C++ with the Qt framework, and it keeps all its data in a "
             "MySQL server of its own that runs on the same computer."),
        Line("- The main programs core is a set of parallel algorithms that are dynamically linked and "
             "cooperating.")}},
      {"!DATABASE",
       {Line("INFORMATION ABOUT T.E.L.V™ DATABASE"), Pause(2000),
        Line("- For data storage T.E.L.V™ uses MySQL database server which is one of the most popular "
             "database servers in the world and provides high-speed data exchange."),
        Line("- It would be impossible to accomplish this program without this type of server.")}},
      {"!MMAS",
       {Line("INFORMATION ABOUT T.E.L.V™ ANSWERING SYSTEM"), Pause(2000),
        Line("- MMAS is a Multiuser Multiline Answering System algorithm."),
        Line("- Using this algorithm program can handle a conversation with many people simultaneously."),
        Line("- The program can respond to current user while processing the input data of other users."),
        Line("- The program also can respond with many lines of text.")}},
      {"!BRENHOLT",
       {Line("INFORMATION ABOUT T.E.L.V™ BRENHOLT™"), Pause(2000),
        Line("- Brenholt™ can cooperate with all T.E.L.V™ Zodozade Meridane™ clients."),
        Line("- The main task of the server is to exchange knowledge data among all clients and to keep them "
             "always updated."),
        Line("- The server administrator can create new updates and choose when the new information is to "
             "be made accessible for all T.E.L.V™ clients.")}},
      {"!TM INFO",
       {Line("INFORMATION ABOUT TRAINING MODE"), Pause(2000),
        Line("- This mode will affect only the user who enabled it."),
        Line("- This mode can facilitate training of the program by providing additional information about "
             "every reaction to the trainer's input."),
        Line("- Trainer's text repetitions and other unimportant actions also will be ignored to decrease "
             "the training time.")}},
  };
  return blocks;
}

}  // namespace

// Reads the keys from the table at each call, so a new block shows up here without a second list
// to maintain.
QStringList HelpKeys() {
  QStringList keys;
  for (const HelpBlockRows& block : Blocks()) keys << QString::fromUtf8(block.key);
  return keys;
}

// Copies the matching block into a fresh script, entry by entry. "!HELP 5" gives a single line and
// no pause, while "!CONTACTS" gives seven steps: its heading, a pause, an empty line and four
// contact lines.
ReplyScript HelpBlock(const QString& key, const QString& nick, const QString& productLink) {
  ReplyScript script;
  for (const HelpBlockRows& block : Blocks()) {
    // The whole key must match, case included: "!HELP" does not pick up "!HELP 5", and "!Help 5"
    // finds nothing unless the caller has put it in upper case.
    if (key != QLatin1String(block.key)) continue;
    for (const HelpEntry& entry : block.entries) {
      // Tests the pointer and not the length, so an empty line goes on as a line. It becomes a
      // step of the script that the queue later passes over without sending.
      if (!entry.text) {
        script.Pause(entry.pauseMs);
        continue;
      }
      // The texts hold characters such as "™", which takes several bytes in UTF-8. Decoding comes
      // before the search so that the position found below counts characters of the QString.
      QString text = QString::fromUtf8(entry.text);
      const qsizetype mark = text.indexOf(kLinkMark);
      // Replaces one mark per line, the first; a second one in the same line would reach the user
      // as written. In "- T.E.L.V™ Project Homepage: <link>" the mark is found at 29 and its 6
      // characters give way to the address. An empty address just removes the mark.
      if (mark >= 0) text.replace(mark, kLinkMark.size(), productLink);
      script.Say(nick, text);
    }
  }
  // Still empty when no key matched, and QueueReplies ignores an empty script, so an unknown key
  // leads to no reply.
  return script;
}
