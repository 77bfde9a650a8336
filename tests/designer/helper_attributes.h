#pragma once

#include "form1.h"
#include "scripteddialogs.h"

#include <QObject>

#include <functional>
#include <memory>

class attributesform;

// What the tests of the properties dialog share: the canvas whose arrays
// its duplicate check walks, the scripted answerer, and the dialog opened
// as every caller opens it.
namespace attributesfixture {

// All eight enable flags at once.
void setAllFlags(qint16 v);

class DialogTest : public QObject
{
protected:
    std::unique_ptr<Form1> m_canvas;
    std::unique_ptr<rt::ScriptedDialogs> m_answers;

    // A fresh canvas and answerer, the exchange's values as at start.
    void setUpCase();
    // Checks that nothing unexpected was shown, then lets both go.
    void tearDownCase();
    // Opens the dialog the way every caller does and runs `act` inside it.
    void showWith(const std::function<void(attributesform *)> &act);
};

} // namespace attributesfixture
