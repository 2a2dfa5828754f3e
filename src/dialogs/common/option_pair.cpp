/*
 * Builds a framed pair of radio buttons stacked vertically. Both buttons are children of the same
 * group box, so they are mutually exclusive: checking one clears the other, and flag() reads the
 * whole choice from whenTrue alone.
 */
#include "dialogs/common/option_pair.h"

#include <QRadioButton>
#include <QVBoxLayout>

OptionPair::OptionPair(const QString& frameCaption, const QString& trueCaption,
                       const QString& falseCaption, QWidget* parent)
    : QGroupBox(frameCaption, parent) {
  whenTrue = new QRadioButton(trueCaption, this);
  whenFalse = new QRadioButton(falseCaption, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 4, 6, 4);
  layout->setSpacing(2);
  layout->addWidget(whenTrue);
  layout->addWidget(whenFalse);
}

void OptionPair::setFlag(qint16 flag) { (flag == -1 ? whenTrue : whenFalse)->setChecked(true); }

qint16 OptionPair::flag() const { return whenTrue->isChecked() ? -1 : 0; }
