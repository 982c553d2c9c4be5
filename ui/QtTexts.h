#pragma once

#include <QTranslator>

// Qt's own texts in the user's language: the buttons of the message boxes and
// the labels, titles and buttons of the file and colour dialogs. The system
// has no Vietnamese translation of Qt, so the program brings the few texts its
// dialogs show. Installed on the application once; texts it does not know stay
// as Qt has them.
class TQtTexts final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
