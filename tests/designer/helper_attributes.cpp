/*
 * Shared set-up for the properties-dialog tests. setUpCase gives each test a fresh canvas and
 * scripted answerer, and puts the dialog's program-wide inputs and results back to their start
 * values. showWith opens the dialog modally and runs the test's actions from the answerer's hook.
 * tearDownCase unloads the dialog and fails on any unexpected dialog.
 */
#include "helper_attributes.h"

#include "attributesform.h"

#include "module1.h"
#include "canvasstate.h"

#include <QTest>

using namespace Module1;

namespace attributesfixture {

void setAllFlags(qint16 v)
{
    wanttext = wantwidth = wantheight = wantfont = wantcolour = wantimage = wantfield = wantlist = v;
}

void DialogTest::setUpCase()
{
    m_answers = std::make_unique<rt::ScriptedDialogs>();
    m_canvas = std::make_unique<Form1>();
    setAllFlags(1);
    editexisting = 0;
    disptext = fieldname = imagefile = listtext = QString();
    ctlwidth = ctlheight = boxwidth = boxheight = 0;
    attrcancel = 0;
    selcontrol = nullptr;
    selindex = 0;
}

void DialogTest::tearDownCase()
{
    attributesformInstance::unload();
    QVERIFY2(m_answers->unexpected.isEmpty(), qPrintable(m_answers->unexpected.join(u'\n')));
    m_canvas.reset();
    m_answers.reset();
}

void DialogTest::showWith(const std::function<void(attributesform *)> &act)
{
    bool leftOpen = false;
    m_answers->onModal(QStringLiteral("attributesform"), [&](rt::Form *f) {
        act(static_cast<attributesform *>(f));
        // A dialog the test did not close would wait for the user forever.
        if (attributesformInstance::ifLoaded() == f) {
            leftOpen = true;
            attributesformInstance::unload();
        }
    });
    attributesformInstance::get()->showModal();
    QVERIFY2(!leftOpen, "the dialog was left open");
}

} // namespace attributesfixture
