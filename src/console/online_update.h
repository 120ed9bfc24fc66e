#pragma once
// The online update as the main console runs it: the monthly check (Timer5) and the owner's check,
// the update server's information page, the question, the download of Updates.telv into a private
// folder of ours, the archive checked against the maker's signature before the bot is stopped, the
// unpacking (Timer6) and the hand-over to the updater (Timer3).
//
// The page and the archive come over HTTP through Qt Network without holding the console: the IRC
// link, the timers and the owner's clicks go on while they arrive. A download that fails, or an
// archive that fails its check, gives the console back as it was (the bot is not stopped, the
// reconnect and join timers that the download held are on again).

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "console/update_check.h"

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryDir;
class QUrl;
struct Core;

// The update check's state, reached as core.Part<UpdateState>() (the version, the silent mode, the
// finished download and the unpacked count are the start-up's, in StartupState).
struct UpdateState {
  bool UpdateLogOn = false;     // the download-error line is written
  int DownloadErrorCount = 0;   // since the last manual check; the message comes for the first only
  int UpdateError = 0;          // the last check or download failed
  QString UpdateCommand;        // line 3 of Main/Update.dat
};

// What the update shows on the main console.
struct UpdateView {
  std::function<void(bool shown)> showProgressBar;
  // maximum below 1: the size is not known.
  std::function<void(qint64 maximum, qint64 position)> setProgress;
  // The export/import manager's ProgressBar1 (0 to 100), shown there while the manager is the
  // active window.
  std::function<void(int percent)> setManagerProgress;
  std::function<void()> hideOptionsPanel;
  // Closes the main console, which ends the program.
  std::function<void()> closeMainConsole;
};

inline const QString kMonthlyCheckQuestion = QStringLiteral("Check for program updates?");
inline const QString kManualCheckQuestion = QStringLiteral("Check for program updates now?");
inline const QString kLatestVersionText = QStringLiteral("You already have the latest T.E.L.V™ version.");
inline const QString kUpdateServerOfflineText =
    QStringLiteral("Cannot check for update(s) because T.E.L.V™ Brenholt™ is offline.");
inline const QString kNoUpdateAddressText =
    QStringLiteral("No update server address is set: there is nothing to check.");
inline const QString kNoUpdateKeyText =
    QStringLiteral("This build carries no key to check updates with, so the update is not downloaded.");
// "New T.E.L.V™ update(s) version No. " + version + " is available. Download and install update(s)?"
QString DownloadQuestion(const QString& newVersion);

class OnlineUpdate : public QObject {
  Q_OBJECT

 public:
  // Far above an update of ours; a server that sends more is cut off.
  static constexpr qint64 kMaxDownloadBytes = qint64(512) << 20;
  static constexpr qint64 kMaxInfoPageBytes = qint64(64) << 10;
  // A transfer that stalls this long fails.
  static constexpr int kTransferTimeoutMs = 30000;

  explicit OnlineUpdate(Core& core, QObject* parent = nullptr);
  ~OnlineUpdate() override;

  UpdateView view;
  qint64 maxDownloadBytes = kMaxDownloadBytes;

  // The monthly check: when no check was made in this month of this year, the check (after the
  // question when updates are not automatic); then the offline reminder's timer.
  void Timer5Timer();
  // "Check For Program Updates": the question, then a check with message boxes.
  void SXSkinButton19Click();
  // The information page's address follows the update server's address.
  void serverlinkChange();
  // The checked archive unpacked into the program folder.
  void Timer6Timer();
  // Line 24 "1" saved, the updater started, the console closed.
  void Timer3Timer();

  // A check, download or installation is under way; a second check does not start meanwhile.
  bool Busy() const { return stage_ != Stage::Idle; }
  // The private folder of the download under way; empty when there is none.
  QString DownloadFolder() const;

 private:
  enum class Stage { Idle, InfoPage, Download, Downloaded, Installed };

  void StartCheck();
  // True, with one console line, when no update server address is set: nothing to check.
  bool NoUpdateAddress();
  void RememberCheck();
  QNetworkReply* Get(const QUrl& url);
  void InfoPageRead();
  void InfoPageArrived();
  void NoUpdateFound();
  void UpdateAvailable(const UpdateCheck::UpdateOffer& offer);
  // An update was offered and is not downloaded: the line logged (and, unless the check is silent,
  // shown in a box when `inBox`), the progress hidden, the idle view back while offline.
  void EndWithoutDownload(const QString& line, bool inBox);
  void StartDownload();
  void BeforeDownload();
  void DownloadRead();
  void DownloadArrived();
  void DownloadError();
  void AfterDownload();
  void GiveConsoleBack();
  void DiscardDownload();
  void Abandon();
  void TakeBackUpdate(bool saveSettings);
  void Log(const QString& text);
  void ShowProgress(bool shown);

  Core& core_;
  QNetworkAccessManager* network_;
  Stage stage_ = Stage::Idle;
  QPointer<QNetworkReply> reply_;
  QByteArray page_;
  QString currentVersion_;
  UpdateCheck::UpdateOffer offer_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<QFile> file_;
  qint64 received_ = 0;
  QString transferProblem_;  // why the transfer was cut off by us
  bool connectorWasOn_ = false;
  bool joinerWasOn_ = false;
};

// Connects Timer5, Timer6 and Timer3 to the update's handlers, each behind the handler error guard.
void InstallUpdateHandlers(Core& core, OnlineUpdate& update);
