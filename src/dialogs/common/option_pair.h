#pragma once

#include <QGroupBox>
#include <QString>
#include <QtGlobal>

class QRadioButton;

// Two option buttons in their own frame that together set one stored flag
// (-1 true, 0 false). The first button stands for true.
class OptionPair : public QGroupBox {
  Q_OBJECT

 public:
  OptionPair(const QString& frameCaption, const QString& trueCaption, const QString& falseCaption,
             QWidget* parent);

  // -1 selects whenTrue; any other value selects whenFalse.
  void setFlag(qint16 flag);
  qint16 flag() const;

  QRadioButton* whenTrue = nullptr;
  QRadioButton* whenFalse = nullptr;
};
