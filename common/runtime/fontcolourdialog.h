#pragma once

#include <QDialog>

class QFontComboBox;
class QDoubleSpinBox;
class QCheckBox;
class QPushButton;
class QLabel;

namespace rt {

// The font dialog "with the effects box": a font and, beside it, its colour,
// which Qt's own font dialog does not offer.
class FontColourDialog : public QDialog
{
    Q_OBJECT

public:
    FontColourDialog(QWidget *parent, bool withColour);
    void setChoice(const QString &name, float size, bool bold, bool italic, qint32 colour);
    QString fontName() const;
    float fontSize() const;
    bool bold() const;
    bool italic() const;
    qint32 colour() const { return m_colour; }

private:
    void updateSample();
    QFontComboBox *m_family;
    QDoubleSpinBox *m_size;
    QCheckBox *m_bold;
    QCheckBox *m_italic;
    QPushButton *m_colourButton = nullptr;
    QLabel *m_sample;
    qint32 m_colour = 0;
};

} // namespace rt
