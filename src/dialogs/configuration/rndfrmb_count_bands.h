#pragma once

#include "dialogs/configuration/rndfrm_band_grid.h"

// "本数帯別－確率調整": each kind's own probability and cap inside two ranges
// of draw numbers (the running number of the ticket being drawn).
class RndFRMB : public BandGridDialog {
  Q_OBJECT

 public:
  explicit RndFRMB(ProgramContext& ctx, QWidget* parent = nullptr);

 protected:
  QString limitText(int band, int end) const override;
  bool limitIsZero(const QString& text) const override;
  QString limitRefusal(int band, int end) const override;
  QString acceptedLimitText(const QString& text) const override;
  bool startAfterEnd(int band) const override;
  QString endBeforeStartMessage() const override;
  bool storeLimits(int band) override;

 private:
  qint32 fieldCount(int band, int end) const;
};
