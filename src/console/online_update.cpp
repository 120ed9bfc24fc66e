/*
 * Finds a newer program version on the configured server, downloads its archive, has it checked
 * and unpacked, and hands over to the updater. Control passes through the event loop: network
 * signals lead from StartCheck to InfoPageArrived and from StartDownload to DownloadArrived, then
 * Timer6 unpacks and Timer3 starts the updater. stage_ records how far this has come, and those
 * arrival and timer handlers return at once at any other stage. A failed download or unpacking
 * ends in DiscardDownload and GiveConsoleBack; once files are unpacked, TakeBackUpdate undoes the
 * hand-over.
 */
#include "console/online_update.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QUrl>

#include <stdexcept>

#include "console/startup_state.h"
#include "console/update_archive.h"
#include "core/core.h"
#include "irc/irc_connection.h"
#include "platform/dialogs.h"
#include "platform/error_guard.h"
#include "platform/program_folder.h"
#include "platform/shared_helpers.h"
#include "platform/time_source.h"

namespace {

const QString kArchiveName = QString::fromLatin1(UpdateCheck::kArchiveName);

// An error text of the engine ("the update ...") as a console line of its own.
QString Sentence(const QString& text) {
  // Returned first because front() needs at least one character. Otherwise "the update is late"
  // becomes "The update is late.", and a text that ends in a full stop gets no second one.
  if (text.isEmpty()) return text;
  return text.front().toUpper() + text.mid(1) + (text.endsWith('.') ? "" : ".");
}

}  // namespace

QString DownloadQuestion(const QString& newVersion) {
  return QStringLiteral("New T.E.L.V™ update(s) version No. ") + newVersion +
         QStringLiteral(" is available. Download and install update(s)?");
}

OnlineUpdate::OnlineUpdate(Core& core, QObject* parent)
    : QObject(parent), core_(core), network_(new QNetworkAccessManager(this)) {}

// A transfer cut off by the program's end reports nothing.
OnlineUpdate::~OnlineUpdate() {
  if (!reply_) return;
  // abort() emits finished, so the connections go first; otherwise an arrival handler would run on
  // an object that is being destroyed.
  reply_->disconnect(this);
  reply_->abort();
}

QString OnlineUpdate::DownloadFolder() const { return folder_ ? folder_->path() : QString(); }

void OnlineUpdate::Log(const QString& text) { core_.log.Add(QStringLiteral("A.I. > ") + text); }

void OnlineUpdate::ShowProgress(bool shown) {
  if (view.showProgressBar) view.showProgressBar(shown);
}

void OnlineUpdate::Timer5Timer() {
  core_.timers.Timer5.stop();
  // NoUpdateAddress writes a log line, so it is tested last: the line appears only when this
  // month's check is still due.
  if (!Busy() && UpdateCheck::LastCheckMonth() != UpdateCheck::CheckMonth(TimeSource::Now()) &&
      !NoUpdateAddress()) {
    const Dialogs::Request question{{}, kMonthlyCheckQuestion, Dialogs::Icon::None,
                                    {Dialogs::Answer::Yes, Dialogs::Answer::No}, Dialogs::Answer::Yes};
    if (core_.settings.Box(Option::AutomaticUpdates) || Dialogs::Show(question) == Dialogs::Answer::Yes) {
      StartCheck();
    } else {
      // The owner was asked this month; the question comes again next month.
      RememberCheck();
    }
  }
  core_.timers.Timer1.start();
}

void OnlineUpdate::SXSkinButton19Click() {
  if (Busy()) return;
  if (NoUpdateAddress()) {
    // The owner asked: the console's log may be hidden behind the idle view, a box is not.
    Dialogs::Message(kNoUpdateAddressText);
    return;
  }
  if (!Dialogs::Confirm(kManualCheckQuestion)) return;
  // A check by hand is not silent, so its outcome may show boxes, and a count of zero lets its
  // first error show the server message again.
  core_.Part<StartupState>().SilentUpdateCheck = 0;
  core_.Part<UpdateState>().DownloadErrorCount = 0;
  StartCheck();
}

// Builds the address that StartCheck reads. An empty setting still gives a non-empty result here,
// which is why NoUpdateAddress tests the setting itself.
void OnlineUpdate::serverlinkChange() {
  core_.Part<StartupState>().UpdateInfoAddress =
      core_.settings.Text(Option::BrenholtAddress) + QStringLiteral("/ServerFiles/Meta.dat");
}

bool OnlineUpdate::NoUpdateAddress() {
  if (!core_.settings.Text(Option::BrenholtAddress).trimmed().isEmpty()) return false;
  Log(kNoUpdateAddressText);
  return true;
}

void OnlineUpdate::RememberCheck() {
  QString error;
  if (!UpdateCheck::RememberCheck(TimeSource::Now(), &error))
    Log(QStringLiteral("Cannot keep the month of this update check: ") + error);
}

// Main/Update.dat that cannot be read ends the check with the file error, before anything is
// fetched.
void OnlineUpdate::StartCheck() {
  Seam::Call(core_.seams.showLogView, true);
  QString error;
  const std::optional<UpdateCheck::UpdateDat> dat = UpdateCheck::ReadUpdateDat(&error);
  // Thrown before the month is remembered or stage_ changes, so the check stays due.
  if (!dat) throw std::runtime_error(error.toStdString());
  UpdateState& state = core_.Part<UpdateState>();
  state.UpdateCommand = dat->updateCommand;
  currentVersion_ = UpdateCheck::CurrentVersion(core_.Part<StartupState>().VersionText, *dat);
  Log(QStringLiteral("Update command: ") + state.UpdateCommand);
  Log(QStringLiteral("Please wait!"));
  // Kept before the page is requested, so a check that fails on the network is not repeated by
  // Timer5Timer until another month.
  RememberCheck();

  core_.timers.Timer4.stop();
  state.UpdateLogOn = true;
  Log(QStringLiteral("Checking for T.E.L.V™ update(s).."));
  // Set before the request because the handlers read all three: an old page would be parsed
  // together with the new one, and an old problem would count as a failure.
  stage_ = Stage::InfoPage;
  page_.clear();
  transferProblem_.clear();
  reply_ = Get(UpdateCheck::InfoPageUrl(core_.Part<StartupState>().UpdateInfoAddress));
  // Get returns null for anything but a web address. No finished signal will follow then, so the
  // stage is reset here.
  if (!reply_) {
    DownloadError();
    stage_ = Stage::Idle;
    return;
  }
  connect(reply_, &QNetworkReply::readyRead, this, [this] { InfoPageRead(); });
  connect(reply_, &QNetworkReply::finished, this, [this] {
    Platform::Guarded("mxWebUpdate2GetInfo", [this] { InfoPageArrived(); }, [this] { Abandon(); });
  });
}

QNetworkReply* OnlineUpdate::Get(const QUrl& url) {
  if (!UpdateCheck::IsWebAddress(url)) return nullptr;
  QNetworkRequest request(url);
  // A stalled transfer is ended by this timeout and arrives through finished like any other
  // network error.
  request.setTransferTimeout(kTransferTimeoutMs);
  // Redirects may lead from http to https but not back.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  // A cached page could hide a newer version, so the network is asked each time.
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  return network_->get(request);
}

void OnlineUpdate::InfoPageRead() {
  if (!reply_) return;
  page_ += reply_->readAll();
  // Tested after each chunk, as the page's length need not be known beforehand. The reason is
  // stored before abort(), because that emits finished and InfoPageArrived reads it there.
  if (page_.size() > kMaxInfoPageBytes) {
    transferProblem_ = QStringLiteral("the update information is larger than an information page may be");
    reply_->abort();
  }
}

void OnlineUpdate::InfoPageArrived() {
  QNetworkReply* reply = reply_;
  if (!reply || stage_ != Stage::InfoPage) return;
  // Cleared first, so that no transfer counts as running. deleteLater is used because this runs
  // inside the reply's own signal; the local pointer stays usable for the rest of the function.
  reply_ = nullptr;
  reply->deleteLater();
  if (transferProblem_.isEmpty() && reply->error() == QNetworkReply::NoError) page_ += reply->readAll();
  if (!transferProblem_.isEmpty() || reply->error() != QNetworkReply::NoError) {
    if (!transferProblem_.isEmpty()) Log(Sentence(transferProblem_));
    DownloadError();
    stage_ = Stage::Idle;
    return;
  }
  QString error;
  const std::optional<UpdateCheck::UpdateOffer> offer =
      UpdateCheck::ReadOffer(UpdateCheck::ParseInfoPage(page_), &error);
  if (!offer) {
    Log(Sentence(error));
    DownloadError();
    stage_ = Stage::Idle;
    return;
  }
  if (UpdateCheck::IsNewerVersion(offer->version, currentVersion_))
    UpdateAvailable(*offer);
  else
    NoUpdateFound();
}

void OnlineUpdate::NoUpdateFound() {
  stage_ = Stage::Idle;
  Log(QStringLiteral("There is no update(s) for current T.E.L.V™ version."));
  if (core_.Part<StartupState>().SilentUpdateCheck == 0) Dialogs::Message(kLatestVersionText);
  if (!core_.IrcConnected()) core_.timers.Timer4.start();
}

void OnlineUpdate::UpdateAvailable(const UpdateCheck::UpdateOffer& offer) {
  Log(QStringLiteral("Update(s) for T.E.L.V™ available."));
  Log(QStringLiteral("Current version: ") + currentVersion_ + QStringLiteral(" -> New version: ") + offer.version);
  // A build that could not check the archive downloads none: it would only be refused.
  if (!UpdateArchive::HasTrustedKey()) return EndWithoutDownload(kNoUpdateKeyText, true);
  // A silent check downloads without asking. A declined question ends without another box, as the
  // owner has just answered one.
  if (core_.Part<StartupState>().SilentUpdateCheck == 0 && !Dialogs::Confirm(DownloadQuestion(offer.version)))
    return EndWithoutDownload(QStringLiteral("Updating cancelled by user."), false);
  core_.timers.Timer4.stop();
  ShowProgress(true);
  // Kept because the download, the archive check and the unpacking all need it after this call has
  // returned.
  offer_ = offer;
  StartDownload();
}

void OnlineUpdate::EndWithoutDownload(const QString& line, bool inBox) {
  stage_ = Stage::Idle;
  Log(line);
  if (inBox && core_.Part<StartupState>().SilentUpdateCheck == 0) Dialogs::Message(line);
  ShowProgress(false);
  if (!core_.IrcConnected()) core_.timers.Timer4.start();
}

// The download always lands in a new folder only this user can enter, under our own name, whatever
// the server calls it.
void OnlineUpdate::StartDownload() {
  stage_ = Stage::Download;
  const QString problem = UpdateCheck::DownloadProblem(offer_);
  // DownloadError sets UpdateError to 1, which sends AfterDownload into its failure branch, so the
  // two calls must stay in this order.
  if (!problem.isEmpty()) {
    Log(Sentence(problem));
    DownloadError();
    AfterDownload();
    return;
  }
  folder_ = std::make_unique<QTemporaryDir>(GetTempDir() + QStringLiteral("meridane-update-XXXXXX"));
  file_ = std::make_unique<QFile>(folder_->filePath(kArchiveName));
  // NewOnly makes the opening fail when the file already exists, so the download cannot overwrite
  // anything.
  if (!folder_->isValid() || !file_->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    Log(QStringLiteral("Cannot make a private folder for the update: ") +
        (folder_->isValid() ? file_->errorString() : folder_->errorString()));
    DownloadError();
    AfterDownload();
    return;
  }
  file_->setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  Log(QStringLiteral("Update(s) filename: ") + kArchiveName);
  // Clears UpdateError, so it stands after the failure exits above, which set it, and before the
  // transfer, whose own failures set it again.
  BeforeDownload();

  received_ = 0;
  transferProblem_.clear();
  reply_ = Get(QUrl(offer_.download));
  connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
    if (!reply_) return;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    // Ends an oversized download early by its announced length. The header may be absent, so
    // DownloadRead counts the bytes as well.
    if (length.isValid() && length.toLongLong() > maxDownloadBytes) {
      transferProblem_ = QStringLiteral("the update is larger than an update may be");
      reply_->abort();
    }
  });
  connect(reply_, &QNetworkReply::readyRead, this, [this] { DownloadRead(); });
  connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
    if (view.setProgress) view.setProgress(total, received);
  });
  connect(reply_, &QNetworkReply::finished, this, [this] {
    Platform::Guarded("mxWebUpdate2AfterDownload", [this] { DownloadArrived(); }, [this] { Abandon(); });
  });
}

void OnlineUpdate::BeforeDownload() {
  if (view.hideOptionsPanel) view.hideOptionsPanel();
  Log(QStringLiteral("Downloading update(s).."));
  connectorWasOn_ = false;
  joinerWasOn_ = false;
  // Only a silent check holds the two timers; whether they ran is noted before they stop, for
  // GiveConsoleBack. In a check by hand they go on and both flags stay false.
  if (core_.Part<StartupState>().SilentUpdateCheck == 1) {
    connectorWasOn_ = core_.timers.irc_connector.isActive();
    joinerWasOn_ = core_.timers.joiner.isActive();
    core_.timers.irc_connector.stop();
    core_.timers.joiner.stop();
  }
  core_.Part<UpdateState>().UpdateError = 0;
}

void OnlineUpdate::DownloadRead() {
  if (!reply_ || !file_) return;
  const QByteArray chunk = reply_->readAll();
  // Tested before writing, so the file never passes the limit: with a limit of 100 and 90
  // received, a chunk of 10 is written and one of 11 is refused.
  if (received_ + chunk.size() > maxDownloadBytes) {
    transferProblem_ = QStringLiteral("the update is larger than an update may be");
    reply_->abort();
    return;
  }
  // A short write, as on a full disk, would leave a gap in the archive, so it ends the transfer
  // too.
  if (file_->write(chunk) != chunk.size()) {
    transferProblem_ = QStringLiteral("the update cannot be written: ") + file_->errorString();
    reply_->abort();
    return;
  }
  received_ += chunk.size();
}

void OnlineUpdate::DownloadArrived() {
  QNetworkReply* reply = reply_;
  if (!reply || stage_ != Stage::Download) return;
  // Takes the bytes still waiting while reply_ is set, since DownloadRead returns at once on null.
  // It may find a problem itself, so transferProblem_ is tested again below.
  if (transferProblem_.isEmpty() && reply->error() == QNetworkReply::NoError) DownloadRead();
  reply_ = nullptr;
  reply->deleteLater();
  // Closing writes out what QFile still buffers; CheckArchive is given the file by its name.
  if (file_) file_->close();
  if (!transferProblem_.isEmpty() || reply->error() != QNetworkReply::NoError) {
    if (!transferProblem_.isEmpty()) Log(Sentence(transferProblem_));
    DownloadError();
  }
  AfterDownload();
}

void OnlineUpdate::DownloadError() {
  UpdateState& state = core_.Part<UpdateState>();
  if (state.UpdateLogOn) Log(QStringLiteral("Cannot download update(s) - download error."));
  if (core_.Part<StartupState>().SilentUpdateCheck == 0) {
    // Only a count of 1 shows the box, and it also turns the log line off. StartCheck turns the
    // line on again, while the count goes back to zero in SXSkinButton19Click.
    ++state.DownloadErrorCount;
    if (state.DownloadErrorCount == 1) {
      Dialogs::Message(kUpdateServerOfflineText);
      state.UpdateLogOn = false;
    }
  }
  state.UpdateError = 1;
  if (!core_.IrcConnected()) core_.timers.Timer4.start();
}

// The archive is checked before the bot is stopped: an update that will not be installed costs
// the bot nothing.
void OnlineUpdate::AfterDownload() {
  ShowProgress(false);
  if (core_.Part<UpdateState>().UpdateError == 1) {
    Dialogs::Message(QStringLiteral("Error: \"AfterDownload\", Filename: \"") + kArchiveName + QStringLiteral("\"."));
    DiscardDownload();
    GiveConsoleBack();
    return;
  }
  Log(QStringLiteral("Download complete."));
  const QString refused = UpdateArchive::CheckArchive(file_->fileName(), offer_);
  if (!refused.isEmpty()) {
    Log(QStringLiteral("The update was refused and deleted: ") + refused + '.');
    DiscardDownload();
    GiveConsoleBack();
    return;
  }
  stage_ = Stage::Downloaded;
  // The bot is stopped only from here on. file_ and offer_ must outlive this call, because
  // Timer6Timer unpacks from them.
  StopAI(core_);
  core_.Part<StartupState>().DownloadFinished = 1;
  core_.timers.Timer6.start();
}

// The timers the download held are on again and the idle view comes back while offline.
void OnlineUpdate::GiveConsoleBack() {
  // Starts only what BeforeDownload found running; the flags are then cleared so that a later call
  // does not start the timers again.
  if (connectorWasOn_) core_.timers.irc_connector.start();
  if (joinerWasOn_) core_.timers.joiner.start();
  connectorWasOn_ = false;
  joinerWasOn_ = false;
  if (!core_.IrcConnected()) core_.timers.Timer4.start();
  stage_ = Stage::Idle;
}

void OnlineUpdate::DiscardDownload() {
  // Also called before a file or folder was made, hence the test. The file is closed and removed
  // first, because Windows does not delete a file that is still open.
  if (file_) {
    file_->close();
    file_->remove();
  }
  file_.reset();
  folder_.reset();  // removes the folder and whatever is left in it
}

// A step that failed on an error: nothing of the update stays, the console is given back.
void OnlineUpdate::Abandon() {
  if (reply_) {
    QNetworkReply* reply = reply_;
    // Null before abort(), so the finished handler it sets off returns at once and reports no
    // second failure.
    reply_ = nullptr;
    reply->abort();
    reply->deleteLater();
  }
  ShowProgress(false);
  DiscardDownload();
  core_.Part<StartupState>().DownloadFinished = 0;
  GiveConsoleBack();
}

void OnlineUpdate::Timer6Timer() {
  core_.timers.Timer6.stop();
  if (stage_ != Stage::Downloaded || !file_) return;
  Log(QStringLiteral("Installing update(s).."));
  ShowProgress(true);
  StartupState& startup = core_.Part<StartupState>();
  const auto extracted = [this, &startup](const QString&) {
    // Counted whether or not it is logged: if the manager is in front during the second of three
    // files, the log shows updates 1 and 3.
    ++startup.UpdateFileCount;
    if (Seam::Ask(core_.seams.isMainConsoleActive))
      Log(QStringLiteral("Update %1 installed.").arg(startup.UpdateFileCount));
  };
  // The progress shows on whichever window the owner is at: the main console or the manager.
  const auto progress = [this](const QString&, int percent) {
    if (Seam::Ask(core_.seams.isMainConsoleActive)) {
      if (view.setProgress) view.setProgress(100, percent);
    } else if (view.setManagerProgress) {
      view.setManagerProgress(percent);
    }
  };
  const UpdateArchive::InstallResult result =
      UpdateArchive::InstallUpdate(file_->fileName(), offer_, extracted, progress);
  // The archive is not needed after either outcome; a failure's reason is held in result.
  DiscardDownload();
  startup.UpdateFileCount = 0;
  if (!result.ok) {
    // The old program stays; the bot was stopped for the update, so the console is given back to
    // the owner's Start.
    Log(QStringLiteral("The update was not installed: ") + result.error + '.');
    ShowProgress(false);
    startup.DownloadFinished = 0;
    GiveConsoleBack();
    return;
  }
  Log(QStringLiteral("Update(s) installed."));
  Log(QStringLiteral("Restarting program.."));
  ShowProgress(false);
  stage_ = Stage::Installed;
  core_.timers.Timer3.start();
}

// An updater that cannot be started ends the hand-over with its error before the console closes.
// The unpacked update is taken back then, so that the next start neither reports an update that
// never took place nor takes the old program for the new version.
void OnlineUpdate::Timer3Timer() {
  core_.timers.Timer3.stop();
  if (stage_ != Stage::Installed) return;
  core_.settings.SetUpdateInstalled(true);
  // A failed save has been shown; the file still says "0", which the updater would refuse.
  if (!core_.settings.SaveOptionsFile()) {
    TakeBackUpdate(false);
    return;
  }
  try {
    ShellOpenHidden(Paths::UpdaterExe(), {QStringLiteral("open")}, Paths::ProgramFolder());
  } catch (...) {
    // The options file now says that an update is installed, so it has to be saved again. The
    // rethrow passes the error on to the guard around this handler.
    TakeBackUpdate(true);
    throw;
  }
  if (view.closeMainConsole) view.closeMainConsole();
}

void OnlineUpdate::TakeBackUpdate(bool saveSettings) {
  core_.settings.SetUpdateInstalled(false);
  if (saveSettings) core_.settings.SaveOptionsFile();
  // Main/Update.dat was never touched: the unpacked files are all there is to take back.
  QFile::remove(Paths::NewProgramFile());
  QFile::remove(Paths::NewUpdateDat());
  core_.Part<StartupState>().DownloadFinished = 0;
  GiveConsoleBack();
}

void InstallUpdateHandlers(Core& core, OnlineUpdate& update) {
  const std::pair<QTimer*, std::pair<const char*, void (OnlineUpdate::*)()>> handlers[] = {
      {&core.timers.Timer5, {"Timer5Timer", &OnlineUpdate::Timer5Timer}},
      {&core.timers.Timer6, {"Timer6Timer", &OnlineUpdate::Timer6Timer}},
      {&core.timers.Timer3, {"Timer3Timer", &OnlineUpdate::Timer3Timer}},
  };
  for (const auto& [timer, handler] : handlers) {
    const char* name = handler.first;
    void (OnlineUpdate::*method)() = handler.second;
    // The lambda copies name and method because the table is gone when a timer fires. With update
    // as the context object the connections end when it is destroyed. Calling this function twice
    // would run each handler twice per tick.
    QObject::connect(timer, &QTimer::timeout, &update,
                     [&update, name, method] { Platform::Guarded(name, [&] { (update.*method)(); }); });
  }
}
