#include "dialogs/tools/pmchk02_drawing_log.h"

#include "dialogs/common/dialog_style.h"
#include "dialogs/tools/tool_list.h"
#include "engine/data_files.h"
#include "engine/drawing_log.h"
#include "engine/export_file.h"
#include "engine/file_error_text.h"
#include "engine/log_chain.h"
#include "engine/log_people_export.h"
#include "engine/program_context.h"
#include "engine/record_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QRadioButton>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {

// How long the viewer waits for the server to answer a connection.
constexpr int kLogServerConnectSeconds = 5;

// A line of the list: the log's line, then the name of the kind drawn.
QString NamedLine(const QByteArray& record, const EnvironmentData& env) {
  const int kind = LogRecordKind(record);
  return LogListLine(record) + QStringLiteral("  ") +
         (kind ? env.KindName[size_t(kind - 1)] : QString());
}

// A line of the event's list: the named line, then the counter that drew it.
QString EventLine(const EventDraw& draw, const EnvironmentData& env) {
  return NamedLine(draw.record, env) + QStringLiteral("  ") + draw.counter;
}

// The event's CSV: each draw's five fields as in the log's CSV, then its
// counter, quoted alike (a quote doubled, line breaks as spaces).
QByteArray EventCsv(const std::vector<EventDraw>& draws) {
  QByteArray csv;
  for (const EventDraw& draw : draws) {
    QByteArray line = LogCsvLine(draw.record);
    line.chop(2);  // CR LF
    QByteArray counter = EncodeCp932(draw.counter);
    counter.replace('"', "\"\"").replace('\r', ' ').replace('\n', ' ').replace('\0', ' ');
    csv += line + ",\"" + counter + "\"\r\n";
  }
  return csv;
}

}  // namespace

// What the thread read from the server for the window.
struct PMCHK02::EventRead {
  ChainVerdict verdict;
  std::vector<EventDraw> draws;
  QString failure;  // for the operator: the server and the cause; empty when read
};

PMCHK02::PMCHK02(ProgramContext& ctx, QWidget* parent)
    : SettingsDialog(QStringLiteral("抽選ログ"), QSize(646, 534), parent),
      session_(ctx),
      ctx_(session_.ctx()),
      shared_(ReadSharedStockSettings(ctx_)) {
  buildControls();
  load();
  verifyLog();
}

PMCHK02::~PMCHK02() { stopVerifying(); }

void PMCHK02::buildControls() {
  model_ = new LazyTextListModel(this);
  LabelVerdict = new QLabel(this);
  Place(LabelVerdict, 16, 6, 617, 22);
  List1 = MakeToolList(model_, this);
  Place(List1, 16, 30, 617, 380);

  Label3 = new QLabel(QStringLiteral("ログの設定"), this);
  Place(Label3, 16, 424, 113, 20);
  FRM1 = new QGroupBox(this);
  Place(FRM1, 16, 446, 201, 41);
  OP1 = new QRadioButton(QStringLiteral("とらない"), FRM1);
  Place(OP1, 12, 10, 89, 22);
  OP2 = new QRadioButton(QStringLiteral("とる"), FRM1);
  Place(OP2, 112, 10, 81, 22);

  Label1 = new QLabel(QStringLiteral("ログをとる当たり№"), this);
  Place(Label1, 240, 424, 145, 20);
  CB1 = new QComboBox(this);
  CB1->addItem(QStringLiteral("すべて"));
  for (int n = 1; n <= 12; ++n) CB1->addItem(QStringLiteral("%1以上").arg(n));
  Place(CB1, 240, 454, 121, 26);

  CmdC = MakeButton(QStringLiteral("クリア(&C)"), this);
  Place(CmdC, 400, 488, 73, 33);
  CmdTXT = MakeButton(QStringLiteral("ＣＳＶ(&O)"), this);
  CmdTXT->setToolTip(QStringLiteral("作成したデータをＣＳＶファイルに保存します。"));
  Place(CmdTXT, 480, 488, 73, 33);
  CmdPeople = MakeButton(QStringLiteral("一覧(&P)"), this);
  CmdPeople->setToolTip(QStringLiteral(
      "景品の名前と日時の一覧と、種類ごとの集計を、表計算ソフトで読めるＣＳＶに保存します。"));
  Place(CmdPeople, 320, 488, 73, 33);
  CmdUpd = MakeButton(QStringLiteral("登録(&U)"), this);
  CmdUpd->setToolTip(QStringLiteral("設定を登録します。"));
  Place(CmdUpd, 560, 488, 73, 33);

  onClick(CmdC, [this] { clearLog(); });
  onClick(CmdTXT, [this] { exportCsv(); });
  onClick(CmdPeople, [this] { exportForPeople(); });
  onClick(CmdUpd, [this] { registerSettings(); });
}

void PMCHK02::load() {
  LoadEnvironment(ctx_);
  const bool logging = ctx_.env.LogOn == -1;
  (logging ? OP2 : OP1)->setChecked(true);
  // With logging off the list stays empty, whatever the file holds. The
  // event's list comes with its verdict from the server.
  if (logging && !sharing()) fillList();
  CB1->setCurrentIndex(std::clamp<int>(ctx_.env.LogKindFilter, 0, 12));
}

void PMCHK02::fillList() {
  // A log that cannot be read lists nothing, and says which file, where and why.
  const QString path = LogFilePath(ctx_);
  FileFailure failure;
  if (!log_.open(path, &failure))
    ctx_.prompter.message(
        QStringLiteral("ログ「%1」を読めません。\n").arg(QFileInfo(path).fileName()) +
            FileFailureDetails(failure, FileAction::Read, QFileInfo(path).absolutePath()),
        MessageIcon::Warning);
  model_->reset(log_.recordCount(),
                [this](qint64 row) { return NamedLine(log_.record(row), ctx_.env); });
}

int PMCHK02::rowCount() const { return model_->rowCount(); }

QString PMCHK02::line(int row) const {
  return model_->data(model_->index(row), Qt::DisplayRole).toString();
}

void PMCHK02::registerSettings() {
  if (!ctx_.prompter.askYesNo(QStringLiteral("設定を登録しますか？"), MessageIcon::Information,
                              QStringLiteral("確認")))
    return;
  ctx_.env.LogOn = OP1->isChecked() ? 0 : -1;
  // The item's place is its number: "すべて" 0, "12以上" 12.
  ctx_.env.LogKindFilter = static_cast<qint16>(std::max(0, CB1->currentIndex()));
  // A failed save has said what failed, where and why; the dialog stays open
  // with the choice that was not stored.
  if (!session_.commitEnvironment()) return;
  ctx_.prompter.message(QStringLiteral("登録しました。"), MessageIcon::Information);
  accept();
}

void PMCHK02::clearLog() {
  // The event's draws are every counter's record of it: never cleared from a
  // counter. This counter's own log stays as its mirror of them.
  if (sharing()) {
    ctx_.prompter.message(QStringLiteral("在庫を共有している間は、ログをクリアできません。\n"
                                         "一覧はイベント「%1」の全カウンターの記録です。")
                              .arg(shared_.event),
                          MessageIcon::Information);
    return;
  }
  if (!ctx_.prompter.askYesNo(QStringLiteral("データをクリアします。よろしいですか？"),
                              MessageIcon::Information))
    return;
  // The file is let go before it is deleted; a log that stays keeps its list.
  const qint64 rows = model_->rowCount();
  log_.close();
  if (!DeleteLog(ctx_)) {
    if (rows > 0) fillList();
    return;
  }
  model_->reset(0, {});
  verifyLog();
  ctx_.prompter.message(QStringLiteral("クリアしました！"), MessageIcon::Information);
}

void PMCHK02::verifyLog() {
  if (sharing()) return readEvent();
  stopVerifying();
  LabelVerdict->setText(QStringLiteral("検証中…"));
  LabelVerdict->setStyleSheet({});
  stopVerifying_ = false;
  const int verification = ++verification_;
  const QString path = LogFilePath(ctx_);
  verifier_ = QThread::create([this, path, verification] {
    const ChainVerdict verdict = VerifyLogChainFiles(path, &stopVerifying_);
    if (stopVerifying_) return;
    // The code the verified chain leads to: its last line, read after the check.
    const QString code = verdict.status == ChainStatus::Ok ? LogChainHeadCode(path) : QString();
    // Shown by the window's own thread; dropped with the window when it is gone.
    QMetaObject::invokeMethod(
        this,
        [this, verdict, code, verification] {
          if (verification == verification_) showVerdict(verdict, code);
        },
        Qt::QueuedConnection);
  });
  verifier_->start();
}

void PMCHK02::stopVerifying() {
  if (!verifier_) return;
  stopVerifying_ = true;
  verifier_->wait();
  delete std::exchange(verifier_, nullptr);
}

void PMCHK02::showVerdict(const ChainVerdict& verdict, const QString& code) {
  LabelVerdict->setText(code.isEmpty()
                            ? ChainVerdictText(verdict)
                            : ChainVerdictText(verdict) + QStringLiteral("　検証コード ") + code);
  const bool alarming =
      verdict.status == ChainStatus::Mismatch || verdict.status == ChainStatus::Unreadable;
  LabelVerdict->setStyleSheet(alarming ? QStringLiteral("color: #c00000; font-weight: bold;")
                                       : QString());
}

void PMCHK02::readEvent() {
  LabelVerdict->setText(
      QStringLiteral("共有在庫のサーバー %1 から読み込み中…").arg(shared_.server.display()));
  LabelVerdict->setStyleSheet({});
  const int verification = ++verification_;
  // The thread owns all it uses and ends by itself: a server that does not
  // answer holds up neither the window nor its closing. Its result goes to
  // the window only if the window is still there and asked for it last.
  const QPointer<PMCHK02> self(this);
  QThread* reader = QThread::create([self, settings = shared_, verification] {
    auto read = std::make_shared<EventRead>();
    PgSession server(settings.server, kLogServerConnectSeconds);
    const QString name = settings.server.display();
    if (!server.connect()) {
      read->failure = QStringLiteral("共有在庫のサーバー %1 に接続できません。\n原因: %2")
                          .arg(name, server.lastError());
    } else {
      read->verdict = VerifyEventChain(server, settings.event, &read->draws);
      if (read->verdict.status == ChainStatus::Unreadable)
        read->failure =
            QStringLiteral("共有在庫のサーバー %1 からイベント「%2」を読めません。\n原因: %3")
                .arg(name, settings.event, read->verdict.cause);
    }
    QMetaObject::invokeMethod(
        qApp,
        [self, read, verification] {
          if (self && verification == self->verification_) self->showEventRead(*read);
        },
        Qt::QueuedConnection);
  });
  connect(reader, &QThread::finished, reader, &QObject::deleteLater);
  reader->start();
}

void PMCHK02::showEventRead(EventRead& read) {
  if (!read.failure.isEmpty()) {
    LabelVerdict->setText(
        QStringLiteral("共有在庫のサーバー %1 を読めません").arg(shared_.server.display()));
    LabelVerdict->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    ctx_.prompter.message(read.failure, MessageIcon::Warning);
    return;
  }
  eventDraws_ = std::move(read.draws);
  model_->reset(static_cast<qint64>(eventDraws_.size()),
                [this](qint64 row) { return EventLine(eventDraws_[row], ctx_.env); });
  showVerdict(read.verdict, {});
  LabelVerdict->setText(QStringLiteral("イベント「%1」（全カウンター） ").arg(shared_.event) +
                        LabelVerdict->text());
}

void PMCHK02::exportForPeople() {
  // The records the list shows: the event's while sharing, else the log's.
  LogRecords records;
  if (sharing()) {
    records = {qint64(eventDraws_.size()),
               [this](qint64 i) { return eventDraws_[size_t(i)].record; }};
  } else {
    records = {model_->rowCount() > 0 ? log_.recordCount() : 0,
               [this](qint64 i) { return log_.record(i); }};
  }
  ExportLogForPeople(ctx_, records);
}

void PMCHK02::exportCsv() {
  ExportRequest request;
  request.question = QStringLiteral("ＣＳＶファイルに保存しますか？");
  request.title = QStringLiteral("ＣＳＶファイルの保存");
  request.filter = QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(CSV) (*.CSV)");
  request.extension = QStringLiteral(".CSV");
  request.startName = ctx_.programFolder;
  request.refuseNameless = true;
  if (sharing()) {
    ExportToFile(ctx_, request, !eventDraws_.empty(), [this](QByteArray& chunk) {
      chunk += EventCsv(eventDraws_);
      return ChunkStep::Done;
    });
    return;
  }
  // Written from the file itself, not from the list, a block of records at a
  // time: a million records never sit in memory as one 48 MB text.
  LogCsvSource csv(LogFilePath(ctx_));
  ExportToFile(ctx_, request, model_->rowCount() > 0,
               [&csv](QByteArray& chunk) { return csv.next(chunk); });
}
