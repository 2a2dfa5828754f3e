#pragma once

#include "dialogs/configuration/rndfrm_band_grid.h"

#include <QTime>

#include <optional>

// "時間帯別－確率調整": each kind's own probability and cap inside two
// time-of-day bands. The limits are typed as "hh:mm:ss".
class RndFRMA : public BandGridDialog {
  Q_OBJECT

 public:
  explicit RndFRMA(ProgramContext& ctx, QWidget* parent = nullptr);

  // The time of day a limit field's text gives: "10:30:00", "9:05" and
  // full-width digits are read, so is a date (midnight) or a date with a time.
  static std::optional<QTime> TimeOfDay(const QString& text);

 protected:
  QString limitText(int band, int end) const override;
  bool limitIsZero(const QString& text) const override;
  QString limitRefusal(int band, int end) const override;
  QString acceptedLimitText(const QString& text) const override { return text; }
  bool startAfterEnd(int band) const override;
  QString endBeforeStartMessage() const override;
  bool storeLimits(int band) override;

 private:
  std::optional<QTime> fieldTime(int band, int end) const;
};
