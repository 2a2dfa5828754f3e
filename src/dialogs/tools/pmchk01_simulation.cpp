#include "dialogs/tools/pmchk01_simulation.h"

#include "dialogs/common/dialog_style.h"
#include "dialogs/tools/tool_list.h"
#include "engine/data_files.h"
#include "engine/export_file.h"
#include "engine/program_context.h"
#include "engine/record_file.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>

#include <algorithm>

namespace {

// A slice of draws between two looks at the event loop: short enough that
// the stop button answers well within a tenth of a second.
constexpr int kSliceMilliseconds = 8;
constexpr int kDrawsPerCheck = 256;
constexpr int kProgressMilliseconds = 200;

const QString kSimulationConfirmTitle = QStringLiteral("確認");

}  // namespace

PMCHK01::PMCHK01(ProgramContext& ctx, QWidget* parent)
    : SettingsDialog(QStringLiteral("シュミレーション"), QSize(533, 443), parent), ctx_(ctx) {
  LoadEnvironment(ctx_);
  LoadProbabilityData(ctx_);
  simulation_ = std::make_unique<Simulation>(ctx_);
  buildControls();
  sliceTimer_.setInterval(0);
  connect(&sliceTimer_, &QTimer::timeout, this, &PMCHK01::drawSlice);
}

PMCHK01::~PMCHK01() = default;

void PMCHK01::buildControls() {
  model_ = new LazyTextListModel(this);
  model_->reset(0, [this](qint64 row) { return listedLine(row); });
  List1 = MakeToolList(model_, this);
  Place(List1, 16, 16, 377, 394);

  Label1 = new QLabel(QStringLiteral("R : ﾘｰﾁ　/　F : ﾌﾗｯｼｭ /  * : 当たり(多いほど上位)"), this);
  Place(Label1, 16, 416, 377, 20);

  CmdA = MakeButton(QStringLiteral("実行(&A)"), this);
  CmdA->setToolTip(QStringLiteral("設定を元に抽選のシュミレーションを実行します。"));
  Place(CmdA, 408, 16, 113, 33);
  CmdA->installEventFilter(this);

  LB2 = new QLabel(QStringLiteral("[データ登録モード]"), this);
  QFont bold = LB2->font();
  bold.setPointSizeF(9);
  bold.setBold(true);
  LB2->setFont(bold);
  LB2->setStyleSheet(QStringLiteral("color: #008000;"));
  Place(LB2, 408, 56, 121, 20);
  LB2->hide();

  LB1 = new QLabel(QStringLiteral("件数"), this);
  Place(LB1, 408, 96, 113, 20);
  CmdStp = MakeButton(QStringLiteral("作成中断(&R)"), this);
  Place(CmdStp, 408, 120, 113, 33);
  showRunning(false);

  CmdTXT = MakeButton(QStringLiteral("テキスト(&T)"), this);
  CmdTXT->setToolTip(QStringLiteral("作成したデータをテキストファイルに保存します。"));
  Place(CmdTXT, 408, 328, 113, 33);
  CmdC = MakeButton(QStringLiteral("クリア(&C)"), this);
  Place(CmdC, 408, 377, 113, 33);

  onClick(CmdA, [this] { run(); });
  onClick(CmdStp, [this] { stopRequested_ = true; });
  onClick(CmdTXT, [this] { exportText(); });
  onClick(CmdC, [this] { clear(); });
}

QString PMCHK01::listedLine(qint64 row) const {
  // The drawn kind's name after the stars, in a column of its own (stars are at most 12).
  const SimulationLine& line = lines_[static_cast<size_t>(row)];
  QString text = SimulationLineText(line);
  if (line.marker != SimulationMarker::None || line.kindNo < 1 || line.kindNo > 12) return text;
  return text.leftJustified(30) + ctx_.env.KindName[line.kindNo - 1];
}

QStringList PMCHK01::lines() const {
  QStringList out;
  out.reserve(static_cast<qsizetype>(lines_.size()));
  for (const SimulationLine& line : lines_) out << SimulationLineText(line);
  return out;
}

void PMCHK01::showEvent(QShowEvent* event) {
  SettingsDialog::showEvent(event);
  if (activated_) return;
  activated_ = true;
  // Asked once the window is up, as the question belongs to it.
  QTimer::singleShot(0, this, &PMCHK01::activate);
}

void PMCHK01::activate() {
  const ProbabilityData& p = ctx_.prob;
  if (p.RemainingCount >= p.TotalCount) return;
  // What really happens: the test draws from the stock left now, and the
  // stock comes back when the dialog closes. Test draws never reach the log;
  // only the registration mode makes them real draws.
  const QString logged =
      ctx_.env.LogOn == -1 ? QStringLiteral("テストの抽選は抽選ログに残りません。\n") : QString();
  if (ctx_.prompter.askYesNo(QStringLiteral("抽選が途中です。\n"
                                            "抽選テストは今の残りの本数で行います。\n"
                                            "この画面を閉じると、本数は今の状態に戻ります。\n") +
                                 logged + QStringLiteral("よろしいですか？"),
                             MessageIcon::Information, kSimulationConfirmTitle))
    return;
  abandoned_ = true;
  reject();
}

void PMCHK01::run() {
  if (simulation_->running()) return;
  if (!ctx_.prompter.askYesNo(QStringLiteral("抽選をテストしますか？"), MessageIcon::Information))
    return;
  // A run over no tickets would make nothing and call it made.
  if (ctx_.prob.RemainingCount <= 0) {
    ctx_.prompter.message(QStringLiteral("残りの本数がないため、シュミレーションできません。"),
                          MessageIcon::Warning);
    return;
  }
  SimulationSegments segments = CountBandSegments(ctx_.prob);
  if (!askTimeBandLengths(segments)) return;
  if (segments.total() > ctx_.prob.TotalCount) {
    ctx_.prompter.message(QStringLiteral("トータルの本数より多い!\n設定をやり直してください。"),
                          MessageIcon::Warning);
    return;
  }
  stopRequested_ = false;
  runFirstLine_ = lines_.size();
  simulation_->startRun(segments);
  LB1->setText(QStringLiteral("件数  0"));
  showRunning(true);
  sinceProgress_.start();
  sliceTimer_.start();
}

bool PMCHK01::askTimeBandLengths(SimulationSegments& segments) {
  const ProbabilityData& p = ctx_.prob;
  const QString t1s = SimulationTimeText(p.TimeBand1Start);
  const QString t1e = SimulationTimeText(p.TimeBand1End);
  const QString t2s = SimulationTimeText(p.TimeBand2Start);
  const QString t2e = SimulationTimeText(p.TimeBand2End);
  const QString askCount = QStringLiteral("\n抽選本数を入力してください。");
  struct Question {
    bool asked;
    int segment;
    QString prompt;
    QString title;
  };
  const Question questions[4] = {
      {AsksTimeBand1(p), 0, QStringLiteral("抽選開始から任意１の開始(%1)までの").arg(t1s),
       QStringLiteral("任意１までの本数(時間帯)")},
      {AsksTimeBand1(p), 1, QStringLiteral("任意１の時間中の(%1～%2)の").arg(t1s, t1e),
       QStringLiteral("任意１中の本数(時間帯)")},
      {AsksTimeBand2(p), 2,
       QStringLiteral("任意１の終了から～任意２の開始までの(%1～%2)までの").arg(t1e, t2s),
       QStringLiteral("任意２までの本数(時間帯)")},
      {AsksTimeBand2(p), 3, QStringLiteral("任意２の時間中の(%1～%2)の").arg(t2s, t2e),
       QStringLiteral("任意２中の本数(時間帯)")},
  };
  for (const Question& q : questions) {
    if (!q.asked) continue;
    QString offered = QStringLiteral("1");
    for (;;) {
      const std::optional<QString> answer =
          ctx_.prompter.askText(q.prompt + askCount, q.title, offered);
      // An empty answer or Cancel ends the command without a word.
      const std::optional<qint32> length = answer ? LeadingNumber(*answer) : std::nullopt;
      if (!length) return false;
      if (*length >= 0) {
        segments.lengths[q.segment] = *length;
        break;
      }
      // A band of less than no draws would leave the band out of the run
      // unnoticed: refused as the band dialogs refuse a value, and asked again.
      ctx_.prompter.message(QStringLiteral("本数は0以上で入力してください！"),
                            MessageIcon::Warning);
      offered = QStringLiteral("0");
    }
  }
  return true;
}

void PMCHK01::drawSlice() {
  if (stopRequested_) {
    endRun(true);
    return;
  }
  const std::size_t before = lines_.size();
  QElapsedTimer slice;
  slice.start();
  do {
    simulation_->drawSome(kDrawsPerCheck, lines_);
  } while (simulation_->runDone() < simulation_->runLength() &&
           slice.elapsed() < kSliceMilliseconds);
  model_->grow(static_cast<qint64>(lines_.size() - before));

  const bool complete = simulation_->runDone() >= simulation_->runLength();
  if (complete || sinceProgress_.elapsed() >= kProgressMilliseconds) {
    LB1->setText(QStringLiteral("件数  %1").arg(simulation_->runDone()));
    sinceProgress_.restart();
  }
  if (complete) endRun(false);
}

void PMCHK01::endRun(bool stopped) {
  sliceTimer_.stop();
  const bool stored = simulation_->finishRun();
  showRunning(false);
  // A run that could not be stored has said so; no success follows it, and
  // its lines go: they list draws that were not kept.
  if (!stored) {
    lines_.resize(runFirstLine_);
    model_->reset(static_cast<qint64>(lines_.size()),
                  [this](qint64 row) { return SimulationLineText(lines_[row]); });
    return;
  }
  ctx_.prompter.message(
      stopped ? QStringLiteral("中断しました!") : QStringLiteral("作成しました。"),
      MessageIcon::Information);
}

void PMCHK01::showRunning(bool running) {
  LB1->setVisible(running);
  CmdStp->setVisible(running);
  // The other buttons wait for the run: a clear or an export in the middle of
  // it would see half a run.
  for (QAbstractButton* button : {CmdA, CmdTXT, CmdC})
    if (button) button->setEnabled(!running);
}

void PMCHK01::clear() {
  if (!ctx_.prompter.askYesNo(QStringLiteral("データをクリアします。よろしいですか？"),
                              MessageIcon::Information))
    return;
  const bool saved = simulation_->putBack();
  lines_.clear();
  model_->reset(0, [this](qint64 row) { return listedLine(row); });
  if (saved) ctx_.prompter.message(QStringLiteral("クリアしました！"), MessageIcon::Information);
}

void PMCHK01::exportText() {
  ExportRequest request;
  request.question = QStringLiteral("テキストファイルに保存しますか？");
  request.title = QStringLiteral("テキストファイルの保存");
  request.filter = QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ(TXT) (*.TXT)");
  request.extension = QStringLiteral(".TXT");
  request.startName = ctx_.programFolder;
  // A few thousand lines at a time: a run of millions never sits in memory twice.
  std::size_t next = 0;
  ExportToFile(ctx_, request, !lines_.empty(), [this, &next](QByteArray& chunk) {
    const std::size_t end = std::min(lines_.size(), next + 4096);
    for (; next < end; ++next)
      chunk += '"' + EncodeCp932(SimulationLineText(lines_[next])) + "\"\r\n";
    return next < lines_.size() ? ChunkStep::More : ChunkStep::Done;
  });
}

void PMCHK01::toggleRegistrationMode() {
  registrationMode_ = !registrationMode_;
  LB2->setVisible(registrationMode_);
}

bool PMCHK01::eventFilter(QObject* watched, QEvent* event) {
  if (watched == CmdA && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    toggleRegistrationMode();
    return true;
  }
  return SettingsDialog::eventFilter(watched, event);
}

void PMCHK01::done(int result) {
  if (closed_) return;
  closed_ = true;
  if (simulation_->running()) {
    // Closing in the middle of a run stores what was drawn, as a stop does.
    sliceTimer_.stop();
    simulation_->finishRun();
  }
  // The registration mode keeps the stored runs as the stock; otherwise the
  // opening stock comes back (and would at the next start after a crash).
  if (!abandoned_ && !registrationMode_) simulation_->putBack();
  if (!abandoned_ && registrationMode_ && simulation_->counter() > 0) simulation_->keepStoredRuns();
  SettingsDialog::done(result);
}
