#pragma once
// The stored questions of one interface table, held in memory so that a search need not read the
// whole table: it narrows the rows down to candidates, and the server then applies the search's
// own conditions to those rows alone. A candidate set is never smaller than the set of rows the
// server's conditions would find, so the answer and the random draw among equal rows are the
// server's own.
//
// The copy is checked against the table's live checksum (the tables are created with CHECKSUM=1)
// before every use and read again whenever the table changed, unless the program changed it itself
// through an OwnQuestionChange, which hands the copy the rows it added and removed. A table without
// a live checksum has no copy: its searches read the table.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

class MySQL;
class OwnQuestionChange;

class QuestionIndex {
 public:
  // The copy of the table, up to date; null when the table keeps no live checksum.
  static const QuestionIndex* Current(MySQL& db, const QString& table);

  // Rows whose question has the pattern's length and holds every word, letter case and accents
  // aside (Mixed Word Recognition).
  QVector<int> WithAllWords(const QString& pattern, const QStringList& words) const;
  // Rows whose question is the pattern, letter case and accents aside.
  QVector<int> SameText(const QString& pattern) const;
  // Rows whose question holds more than two "%" and, with its "%" as wildcards and every other
  // character compared exactly, matches the subject (ADM A and B). `bytes`, when given, gets the
  // length of each one's question in bytes, as the server's LENGTH() counts them, in their order.
  QVector<int> StoredPatternMatches(const QString& subject, QVector<qsizetype>* bytes = nullptr) const;
  // Rows whose question holds the words in this order, compared exactly (ADM C and D).
  QVector<int> HoldingWordsInOrder(const QStringList& words) const;

  // The rows the copy holds.
  int Size() const { return int(rows_.size()) - removedRows_; }
  // How often a copy has been read from its table since the program started.
  static int TableReads();

  // The characters and the pairs of neighbouring characters of a text, folded, hashed into 128
  // bits; "%" and the pairs across it are left out. A text that holds another, or holds the
  // pieces between another's "%", holds its marks too, so one test of marks rules out nearly
  // every row before its text is read.
  struct Marks {
    quint64 low = 0;
    quint64 high = 0;
    bool Within(const Marks& other) const {
      return (low & ~other.low) == 0 && (high & ~other.high) == 0;
    }
    bool operator==(const Marks&) const = default;
  };
  static Marks MarksOf(QStringView text);

 private:
  friend class OwnQuestionChange;

  // The questions lie back to back in one text; their marks lie side by side in an array of their
  // own, so that a walk over all rows reads little memory, and in order.
  struct Row {
    qsizetype offset = 0;
    int index = 0;  // 0: the row was removed
    quint32 length : 31 = 0;
    quint32 manyWildcards : 1 = 0;  // more than two "%"
  };
  QStringView Question(const Row& row) const { return QStringView(text_).mid(row.offset, row.length); }

  bool Load(MySQL& db, const QString& table);
  void Add(int index, QStringView question);
  void Remove(const QVector<int>& indexes);
  // Drops the removed rows from the copy's memory once they are as many as the rows kept.
  void Compact();

  // A run of characters between the "%" of a question (its head and tail included), held once
  // however many questions hold it, and named by its number. A word without "%" that a question
  // holds lies inside one of its pieces; a stored pattern matches only a subject that holds every
  // one of its pieces. A many-wildcard question is filed under its key piece, with the piece it
  // would have been keyed by next: a subject that lacks that second piece cannot match it either.
  struct Keyed {
    int position = 0;
    int second = -1;  // -1: the question has one piece
  };
  // A list per piece. Most pieces of a brain belong to one question (a name, a number, a typo),
  // so a list of one lies in the piece's own entry and only longer lists take room of their own.
  template <class Entry>
  class PieceLists {
   public:
    void AddPiece() { heads_.push_back(Entry{kNone}); }
    void Append(int piece, const Entry& entry);
    std::span<const Entry> Of(int piece) const;
    void Squeeze();
    void Clear();

   private:
    // A head's position: a question's, the list of one; kNone; or an index into longer_, coded.
    static constexpr int kNone = -1;
    static int Longer(int index) { return -2 - index; }
    static int PositionOf(const Entry& entry) {
      if constexpr (std::is_same_v<Entry, int>) {
        return entry;
      } else {
        return entry.position;
      }
    }
    std::vector<Entry> heads_;
    std::vector<std::vector<Entry>> longer_;
  };
  // The pieces holding one character or pair of neighbouring characters, their numbers ascending,
  // each stored as its distance from the one before in as few bytes as it needs.
  struct GramPieces {
    QByteArray steps;
    int last = -1;
    int count = 0;
  };

  // The rows of one question length, their marks beside them, so that a walk over them reads its
  // memory in order.
  struct LengthRows {
    QVector<int> positions;
    QVector<Marks> marks;
  };

  void Clear();
  void AddPieces(int position, QStringView question);
  int PieceOf(QStringView piece, quint64 hash) const;
  qsizetype SlotOf(quint64 hash) const;
  void PlacePiece(int id, quint64 hash);
  int AddPiece(QStringView piece, quint64 hash);
  int PieceCount() const { return int(pieceEnds_.size()); }
  QStringView PieceText(int id) const {
    const qsizetype start = id == 0 ? 0 : pieceEnds_[id - 1];
    return QStringView(pieceText_).mid(start, pieceEnds_[id] - start);
  }
  // Calls visit with each piece number of the gram's list, ascending.
  template <class Visit>
  static void ForEachPieceIn(const GramPieces& gram, Visit visit) {
    int id = -1;
    quint32 step = 0;
    int shift = 0;
    for (const char byte : gram.steps) {
      step |= quint32(quint8(byte) & 0x7F) << shift;
      if (quint8(byte) & 0x80) {
        shift += 7;
        continue;
      }
      id += int(step);
      visit(id);
      step = 0;
      shift = 0;
    }
  }
  // The pieces that hold the word (which holds no "%").
  QVector<int> PiecesHolding(QStringView word) const;
  // The rows holding the words in order, read one by one.
  QVector<int> HoldingWordsInOrderByWalk(const QStringList& words) const;

  QVector<Row> rows_;
  QVector<Marks> marks_;  // of rows_, position for position
  int removedRows_ = 0;
  QString text_;
  QHash<int, LengthRows> byLength_;  // CHAR_LENGTH(question) -> its rows

  QString pieceText_;                // the pieces back to back
  std::vector<quint32> pieceEnds_;   // where each piece's text ends in pieceText_
  PieceLists<int> holding_;          // positions in rows_ of the questions holding each piece, ascending
  PieceLists<Keyed> keyed_;          // the many-wildcard questions each piece is the key piece of
  // The pieces' numbers (plus one; 0 marks a free slot) in the low half, the top of their hash in
  // the high half, each in the first free slot from the one its hash names.
  std::vector<quint64> pieceSlots_;
  // A character, or a pair of neighbouring characters (above 0xFFFF), -> the pieces holding it.
  QHash<quint64, GramPieces> piecesWithGram_;
  std::map<int, int> pieceLengths_;  // length -> how many pieces have it
  QVector<int> unkeyed_;           // many-wildcard questions without a piece: they match anything

  quint64 checksum_ = 0;
  bool loaded_ = false;
};

// The program's own change to interface tables. From its start to its end the tables are locked
// against every other client, so that the change between the two live checksums is this change
// alone: a copy that was current at the start takes the rows reported to it and stays current at
// the end, without reading its table again. Ended without Finish (a statement failed), it only
// unlocks the tables, and each copy is read again at its next use.
class OwnQuestionChange {
 public:
  // alsoWritten: further tables the change writes (a follow-up's), locked with the others.
  OwnQuestionChange(MySQL& db, std::initializer_list<QString> tables, const QStringList& alsoWritten = {});
  ~OwnQuestionChange();
  OwnQuestionChange(const OwnQuestionChange&) = delete;
  OwnQuestionChange& operator=(const OwnQuestionChange&) = delete;

  void Added(const QString& table, int index, const QString& question);
  void Removed(const QString& table, const QVector<int>& indexes);
  void Finish();

 private:
  struct Table {
    QString name;
    std::optional<quint64> checksumBefore;
    QVector<std::pair<int, QString>> added;
    QVector<int> removed;
  };
  Table& Find(const QString& name);
  void Unlock();

  MySQL& db_;
  QVector<Table> tables_;
  bool locked_ = false;
};

// "%" is the only wildcard; every other character of the pattern stands for itself.
bool MatchesPercentPattern(QStringView subject, QStringView pattern);
