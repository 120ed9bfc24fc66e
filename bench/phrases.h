#pragma once
// The phrases the brain benchmarks teach and ask: words of everyday chat, inputs that no stored
// word is made of, and near-misses.
//
// Near-misses: stored questions as a user gets them slightly wrong. An input made of letters no
// stored word holds is ruled out at once by nearly every row; a near-miss shares almost all of a
// stored question's letters and words, so a search has to look at it closely and still finds
// nothing, or finds another row. Four kinds, taken in turn: one letter dropped, one letter changed,
// one word put in another's place, two neighbouring words swapped.

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace BenchPhrases {

// The words the brain is taught with.
inline const QStringList& Vocabulary() {
  static const QStringList words = QString(
      "I YOU HE SHE IT WE THEY ME HIM HER US THEM MY YOUR HIS OUR THEIR WHAT WHO WHERE WHEN WHY HOW "
      "IS ARE WAS WERE BE BEEN DO DOES DID HAVE HAS HAD CAN COULD WILL WOULD SHOULD MAY MIGHT MUST "
      "A AN THE AND OR BUT IF THEN SO BECAUSE THAT THIS THESE THOSE HERE THERE NOW TODAY TOMORROW "
      "HELLO HI HEY BYE GOOD BAD NICE GREAT FINE OK YES NO NOT VERY REALLY JUST ALSO TOO MUCH MANY "
      "LIKE LOVE HATE WANT NEED KNOW THINK SAY TELL ASK GO COME SEE LOOK FIND GIVE TAKE MAKE GET "
      "NAME AGE HOME WORK SCHOOL FRIEND FAMILY MUSIC MOVIE BOOK GAME FOOD DRINK COFFEE TEA BEER "
      "CAR BIKE CITY COUNTRY WEATHER RAIN SUN SNOW DAY NIGHT MORNING EVENING TIME YEAR WEEK "
      "COMPUTER PHONE INTERNET CHAT IRC BOT ROBOT HUMAN PERSON MAN WOMAN BOY GIRL DOG CAT "
      "RED BLUE GREEN BLACK WHITE BIG SMALL OLD NEW YOUNG HAPPY SAD ANGRY TIRED BORED FUNNY "
      "PLAY READ WRITE SING DANCE SWIM RUN WALK SLEEP EAT COOK DRIVE FLY TRAVEL LEARN TEACH "
      "ABOUT WITH FROM INTO OVER UNDER AFTER BEFORE AGAIN ALWAYS NEVER SOMETIMES OFTEN RIGA LATVIA")
      .split(' ');
  return words;
}

// Up to `most` words of the vocabulary, blank-separated.
inline QString Phrase(QRandomGenerator& generator, int most) {
  const QStringList& words = Vocabulary();
  QStringList picked;
  const int count = 1 + generator.bounded(most);
  for (int i = 0; i < count; ++i) picked << words[generator.bounded(int(words.size()))];
  return picked.join(' ');
}

// Letters no taught word is made of alone. ADM finds a stored pattern wherever its words stand in
// the input, even inside other words, so in a large brain nearly any input of ordinary words is
// answered by something; an input of these letters is answered by nothing, so every step is tried.
inline const QString kUnknownLetters = QStringLiteral("FJKPQVWXYZ");

// One to eight words of those letters.
inline QString UnknownPhrase(QRandomGenerator& generator) {
  QStringList words;
  const int count = 1 + generator.bounded(8);
  for (int i = 0; i < count; ++i) {
    QString word;
    const int letters = 2 + generator.bounded(6);
    for (int j = 0; j < letters; ++j) word += kUnknownLetters[generator.bounded(int(kUnknownLetters.size()))];
    words << word;
  }
  return words.join(' ');
}

enum class NearMissKind { LetterDropped, LetterChanged, WordReplaced, WordsSwapped };

// The phrase (words split by single blanks) made wrong in the given way; a phrase too short for
// that kind gets one letter changed instead, so every near-miss differs from its phrase.
inline QString NearMiss(const QString& phrase, NearMissKind kind, QRandomGenerator& generator) {
  const QStringList& vocabulary = Vocabulary();
  QStringList words = phrase.split(' ', Qt::SkipEmptyParts);
  if (words.isEmpty()) return phrase;
  if (kind == NearMissKind::WordsSwapped && words.size() < 2) kind = NearMissKind::LetterChanged;
  QList<int> longWords;
  for (int i = 0; i < words.size(); ++i)
    if (words[i].size() >= 2) longWords << i;
  if (kind == NearMissKind::LetterDropped && longWords.isEmpty()) kind = NearMissKind::LetterChanged;

  switch (kind) {
    case NearMissKind::LetterDropped: {
      QString& word = words[longWords[generator.bounded(int(longWords.size()))]];
      word.remove(generator.bounded(int(word.size())), 1);
      break;
    }
    case NearMissKind::LetterChanged: {
      QString& word = words[generator.bounded(int(words.size()))];
      const int at = generator.bounded(int(word.size()));
      QChar letter = word[at];
      while (letter == word[at]) letter = QChar('A' + generator.bounded(26));
      word[at] = letter;
      break;
    }
    case NearMissKind::WordReplaced: {
      QString& word = words[generator.bounded(int(words.size()))];
      QString other = word;
      while (other == word) other = vocabulary[generator.bounded(int(vocabulary.size()))];
      word = other;
      break;
    }
    case NearMissKind::WordsSwapped: {
      int at = generator.bounded(int(words.size()) - 1);
      // Two equal neighbours swapped are no change: look for a pair that differs.
      for (int tries = 0; tries < int(words.size()) && words[at] == words[at + 1]; ++tries)
        at = (at + 1) % (int(words.size()) - 1);
      if (words[at] == words[at + 1]) return NearMiss(phrase, NearMissKind::LetterChanged, generator);
      words.swapItemsAt(at, at + 1);
      break;
    }
  }
  return words.join(' ');
}

// Near-misses of the phrases, one each, the kinds in turn.
inline QStringList NearMisses(const QStringList& phrases, QRandomGenerator& generator) {
  QStringList misses;
  for (int i = 0; i < phrases.size(); ++i) misses << NearMiss(phrases[i], NearMissKind(i % 4), generator);
  return misses;
}

// A word no other row holds, as users' own words are: a made-up name, a number, or an ordinary
// word run together with one (a typo of two words). Built from the row's ordinal, so each is
// unique, and a brain of them has as many distinct words as rows.
inline QString OwnWord(int ordinal) {
  static const QStringList kSyllables = QString(
      "KA LO MI RA NE TU SI VO DA PE JA LI MO RU SE TA NI KO VA ZE BA DI GU HA FO").split(' ');
  QString name;
  for (int rest = ordinal / 3;; rest /= int(kSyllables.size())) {
    name += kSyllables[rest % int(kSyllables.size())];
    if (rest < int(kSyllables.size())) break;
  }
  switch (ordinal % 3) {
    case 0:
      return name;
    case 1:
      return QString::number(qint64(ordinal / 3) * 7 + 1000);
    default: {
      const QStringList& words = Vocabulary();
      return words[(ordinal / 3) % int(words.size())] + name;
    }
  }
}

// A phrase of up to `most` ordinary words with the row's own word among them.
inline QString PhraseWithOwnWord(QRandomGenerator& generator, int most, int ordinal) {
  QStringList words = Phrase(generator, most).split(' ');
  words.insert(generator.bounded(int(words.size()) + 1), OwnWord(ordinal));
  return words.join(' ');
}

}  // namespace BenchPhrases
