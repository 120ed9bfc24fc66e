#pragma once
// What the data exchange tests share: a manager view that records what the engine did to it, a
// folder that even the root user may not write into, and a Core on the test brain with the
// manager's engine around it.

#include "console/brain_test_support.h"
#include "console/recording_job_windows.h"
#include "core/core.h"
#include "fixtures/core_fixture.h"
#include "fixtures/test_dialogs.h"
#include "maintenance/batch_runner.h"
#include "maintenance/data_exchange.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "platform/time_source.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) { *os << '[' << list.join(" | ").toStdString() << ']'; }

// The manager window as the engine sees it, with a record of what it was told.
class RecordingExchangeView : public ExchangeView {
 public:
  QList<bool> ticked = QList<bool>(kExportItemCount, false);
  QString selected;
  QStringList description;
  QStringList events;
  QList<int> progress;
  bool timer1 = true;

  RecordingExchangeView() {
    tickedItems = [this] { return ticked; };
    setTicked = [this](int item, bool on) { ticked[item] = on; };
    selectedDataFile = [this] { return selected; };
    descriptionLines = [this] { return description; };
    setDescription = [this](const QStringList& lines) { description = lines; };
    refreshFileList = [this] { events << "refresh"; };
    showManager = [this] { events << "show manager"; };
    closeManager = [this] {
      events << "close manager";
      timer1 = true;  // as the window's close event does
    };
    setTimer1 = [this](bool on) { timer1 = on; };
    showProgress = [this](int percent) { progress << percent; };
  }
  RecordingExchangeView(const RecordingExchangeView&) = delete;
  RecordingExchangeView& operator=(const RecordingExchangeView&) = delete;
};

// A folder nobody may create, rename or remove files in while the object lives; for the root user
// the bypass of file modes is taken away from this thread for the time.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& folder) : folder_(folder) {
    ::chmod(QFile::encodeName(folder_).constData(), 0555);
    if (::geteuid() == 0) SetOverride(false);
  }
  ~ReadOnlyFolder() {
    if (::geteuid() == 0) SetOverride(true);
    ::chmod(QFile::encodeName(folder_).constData(), 0700);
  }

 private:
  static void SetOverride(bool on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return;
    const quint32 bit = 1u << CAP_DAC_OVERRIDE;
    data[0].effective = on ? (data[0].effective | (data[0].permitted & bit)) : (data[0].effective & ~bit);
    ::syscall(SYS_capset, &header, data);
  }
  QString folder_;
};

// The manager's engine around recording windows and view, in a program folder of its own: for the
// work on data files, which needs no server.
class ExchangeFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program.isValid());
    Paths::SetProgramFolder(program.path());
    TimeSource::SetScale(0.001);
    ASSERT_TRUE(QDir().mkpath(Paths::ExchangeDir()));
    ASSERT_TRUE(QDir().mkpath(Paths::MainDir()));
  }
  void TearDown() override {
    TimeSource::SetScale(0);
    Paths::SetProgramFolder({});
  }

  QTemporaryDir program;
  TestDialogs dialogs;
  RecordingJobWindows windows;
  RecordingExchangeView view;
  Core core;
  BatchTexts texts;
  BatchRunner runner{texts, windows, core.db, core.log};
  ExchangeContext context{runner, windows, view};
};

// A Core on the test brain, the program's folder the test server's, the manager's engine around it
// with recording windows and view, and the time scaled down.
class ExchangeTest : public ProgramBrainTest {
 protected:
  void SetUp() override {
    ProgramBrainTest::SetUp();
    if (HasFatalFailure()) return;
    // As in a fresh program folder: the program makes the folder of data files itself.
    QDir(Paths::ExchangeDir()).removeRecursively();
  }
  void TearDown() override {
    QDir(Paths::ExchangeDir()).removeRecursively();
    ProgramBrainTest::TearDown();
  }

  TestDialogs dialogs;
  RecordingJobWindows windows;
  RecordingExchangeView view;
  BatchTexts texts;
  BatchRunner runner{texts, windows, core.db, core.log};
  ExchangeContext context{runner, windows, view};
};
