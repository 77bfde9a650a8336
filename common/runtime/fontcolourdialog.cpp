/*
 * Lets the user choose a font family, size, bold and italic, and optionally a colour, while a
 * label shows a sample of the current choice. The caller loads a starting choice with setChoice,
 * runs the dialog, and reads the result back through the accessors. Every change to a widget, and
 * every colour picked, redraws the sample through updateSample. The colour is kept as a qint32 and
 * is turned into a QColor only for the colour picker and the sample.
 */
#include "fontcolourdialog.h"

#include "twips.h"
#include "vbcolor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rt {

FontColourDialog::FontColourDialog(QWidget *parent, bool withColour) : QDialog(parent)
{
    setObjectName(QStringLiteral("fontdialog"));
    setWindowTitle(tr("Font"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_family = new QFontComboBox(this);
    m_size = new QDoubleSpinBox(this);
    // Sizes run from 1 to 200 with two decimals; setChoice puts 10 in place of a size of zero or
    // less.
    m_size->setRange(1, 200);
    m_size->setDecimals(2);
    m_bold = new QCheckBox(tr("Bold"), this);
    m_italic = new QCheckBox(tr("Italic"), this);
    form->addRow(tr("Font:"), m_family);
    form->addRow(tr("Size:"), m_size);
    form->addRow(QString(), m_bold);
    form->addRow(QString(), m_italic);
    if (withColour) {
        // The colour button exists only when withColour is set; without it m_colourButton stays
        // null and the colour stays as setChoice gave it.
        m_colourButton = new QPushButton(tr("Colour..."), this);
        form->addRow(tr("Effects:"), m_colourButton);
        connect(m_colourButton, &QPushButton::clicked, this, [this] {
            const QColor c = QColorDialog::getColor(toQColor(m_colour), this);
            // A cancelled colour dialog returns an invalid colour, so the stored colour is kept.
            if (c.isValid()) {
                m_colour = fromQColor(c);
                updateSample();
            }
        });
    }
    layout->addLayout(form);
    m_sample = new QLabel(tr("AaBbYyZz"), this);
    m_sample->setMinimumHeight(48);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(m_sample);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(m_family, &QFontComboBox::currentFontChanged, this, [this] { updateSample(); });
    connect(m_size, &QDoubleSpinBox::valueChanged, this, [this] { updateSample(); });
    connect(m_bold, &QCheckBox::toggled, this, [this] { updateSample(); });
    connect(m_italic, &QCheckBox::toggled, this, [this] { updateSample(); });
}

void FontColourDialog::setChoice(const QString &name, float size, bool bold, bool italic, qint32 colour)
{
    // An empty name keeps the font the combo box already shows.
    if (!name.isEmpty())
        m_family->setCurrentFont(QFont(name));
    // For example, a size of 0 or -3 gives 10.
    m_size->setValue(size > 0 ? size : 10);
    m_bold->setChecked(bold);
    m_italic->setChecked(italic);
    m_colour = colour;
    // The colour has no widget whose signal would redraw the sample, and setting an unchanged
    // value raises no signal, so the sample is redrawn here.
    updateSample();
}

QString FontColourDialog::fontName() const
{
    return m_family->currentFont().family();
}

float FontColourDialog::fontSize() const
{
    return float(m_size->value());
}

bool FontColourDialog::bold() const
{
    return m_bold->isChecked();
}

bool FontColourDialog::italic() const
{
    return m_italic->isChecked();
}

void FontColourDialog::updateSample()
{
    QFont f = m_family->currentFont();
    // The point size is turned into a pixel size through the program's own conversion, so the
    // sample follows the scale the forms use.
    f.setPixelSize(pointsToPixels(m_size->value()));
    f.setBold(m_bold->isChecked());
    f.setItalic(m_italic->isChecked());
    m_sample->setFont(f);
    QPalette pal = m_sample->palette();
    pal.setColor(QPalette::WindowText, toQColor(m_colour));
    m_sample->setPalette(pal);
}

} // namespace rt
