// The word card's window on a fixed 1920x1080 offscreen screen: its window
// flags, the mouse reaching the logic through the labels, and pictures of the
// card in every display mode, word state and theme, saved as PNG under the
// build folder for a look. Every visible text must lie inside its label and
// the card.

#include "support/FakeScheduler.h"
#include "support/RecordingPorts.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TodayLesson.h"

#include "learning/MainWindowState.h"
#include "learning/WordSchedule.h"
#include "storage/Folders.h"
#include "storage/Settings.h"
#include "ui/card/WordCardWindow.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

const QString kTitle = QStringLiteral("patience");
const QString kMeaning = QStringLiteral("sự kiên nhẫn; lòng kiên trì, nhẫn nại");
const QString kPhonetic = QStringLiteral("ˈpeɪʃ(ə)ns");
const QString kLongMeaning = QStringLiteral(
    "sự kiên nhẫn, tính nhẫn nại, khả năng chịu đựng những điều khó chịu mà không phàn nàn, lòng kiên trì bền "
    "bỉ trong công việc hằng ngày, sự bình tĩnh chờ đợi điều gì đó xảy ra; trò chơi bài một người");

// The part of a label's text that ink reaches, in the card's coordinates: the
// text drawn as the label draws it (top left) on a large canvas around it.
QRect InkRect(const QLabel *label)
{
    const QRect place = label->geometry();
    constexpr int pad = 300;
    QImage canvas(place.width() + 2 * pad, place.height() + 2 * pad, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setFont(label->font());
        painter.setPen(Qt::black);
        painter.drawText(QRect(pad, pad, 1 << 16, 1 << 16), Qt::AlignLeft | Qt::AlignTop, label->text());
    }
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(line[x]) > 0)
                ink |= QRect(x, y, 1, 1);
    }
    return ink.translated(place.topLeft() - QPoint(pad, pad));
}

// A user's data root, virtual time, recorded ports, a lesson of two words and
// today's list, and the card connected to them. Learning step, everything at
// once, the phonetic shown.
struct TCardWindowWorld
{
    TFakeClock Clock{QDateTime(QDate(2026, 5, 4), QTime(9, 0))};
    TFakeScheduler Scheduler{Clock};
    TScopedFakeScheduler Installed{Scheduler.Install()};
    TScriptedMessageBoxes Boxes;
    TScopedMessageBoxes BoxScope{Boxes};
    TRecordingPorts Ports;
    TMainWindowState State;
    TTodayLesson Lesson;
    std::unique_ptr<TWordCardWindow> Form;
    QList<qint32> Ids;

    static QList<QVariantMap> Words()
    {
        return {{{QStringLiteral("title"), kTitle},
                 {QStringLiteral("meaning"), kMeaning},
                 {QStringLiteral("phonetic"), kPhonetic},
                 {QStringLiteral("pos"), QStringLiteral("n")}},
                {{QStringLiteral("title"), QStringLiteral("đi")}, {QStringLiteral("meaning"), QStringLiteral("to go")}}};
    }

    TCardWindowWorld()
        : Lesson(State, Words(), Ports.Notices, Ports.ModeLabel), Ids(Lesson.Ids)
    {
        WriteSetting(Key(SettingKey::ShowMeaningAfter), QStringLiteral("0"));
        WriteSetting(Key(SettingKey::ShowWordAfter), QStringLiteral("0"));
        WriteSetting(Key(SettingKey::ShowPhonetic), QStringLiteral("-1"));
        SetCurrentSpeedWord(3000);
        Form = std::make_unique<TWordCardWindow>(State, Ports.Ports, nullptr);
    }

    TWordRecord ReadWord(int index)
    {
        TWordRecord word;
        State.LessonDatabase->ReadNode(Ids.at(index), word);
        return word;
    }
    // Shows the word as the word wall hands it to the card.
    void ShowThroughWall(const TWordRecord &word)
    {
        Ports.Up.Set(TLoopHold::WordWall, true);
        State.Session.CurrentWord = word;
        Form->ShowNextWord();
    }
};

} // namespace

class TestWordCardWindow : public QObject
{
    Q_OBJECT

private:
    const QString FPictures = QStringLiteral(VORLA_BUILD_DIR "/screenshots/");

    void Save(QWidget &form, const QString &name)
    {
        QDir().mkpath(FPictures);
        QVERIFY(form.grab().save(FPictures + QStringLiteral("wordcard-") + name + QStringLiteral(".png")));
    }

    // Every visible label's text lies inside its label and inside the card.
    static void CheckNothingClipped(TWordCardWindow &form)
    {
        const QRect card(QPoint(0, 0), form.size());
        for (QLabel *label : {form.LabelWord, form.LabelPhonetic, form.LabelMeaning, form.LabelNote}) {
            if (!label->isVisibleTo(&form) || label->text().trimmed().isEmpty())
                continue;
            const QRect ink = InkRect(label);
            QVERIFY2(label->geometry().contains(ink),
                     qPrintable(label->objectName() + QStringLiteral(" cut by its label: ") + label->text()));
            QVERIFY2(card.contains(ink),
                     qPrintable(label->objectName() + QStringLiteral(" cut by the card: ") + label->text()));
        }
    }

private slots:
    // Frameless, above the others, no taskbar button, never the focus; it lets
    // clicks elsewhere through (no modality, no grab).
    void windowFlags()
    {
        TCardWindowWorld w;
        TWordCardWindow &form = *w.Form;
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::Tool));
        QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(form.testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(form.windowTitle(), QStringLiteral("Vorla: Từ"));
        QCOMPARE(form.windowModality(), Qt::NonModal);
        QCOMPARE(form.focusPolicy(), Qt::NoFocus);
        for (QLabel *label : form.findChildren<QLabel *>())
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        QCOMPARE(form.LabelWord->font().family(), QStringLiteral("DejaVu Sans"));
        QVERIFY(form.LabelWord->font().bold());
        QCOMPARE(form.LabelPhonetic->font().family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(form.PanelYeah->text(), QStringLiteral("Yeah!"));
        // Made 1 x 1 just left of the screen, not shown.
        QCOMPARE(form.size(), QSize(1, 1));
        QVERIFY(form.x() < 0);
        QVERIFY(!form.isVisible());
        QVERIFY(!form.IsVisible());

        form.ShowNextWord();
        QVERIFY(form.isVisible());
        QVERIFY(form.IsVisible());
        QVERIFY(QApplication::primaryScreen()->availableGeometry().contains(form.geometry()));
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);
        QCOMPARE(QApplication::modalWindow(), nullptr);
        QCOMPARE(form.Geometry(), form.geometry());
        QCOMPARE(form.Color(), QColor(0x10, 0x89, 0xbc));
        // The card ends: faded out and hidden.
        w.Scheduler.AdvanceBy(3000);
        QVERIFY(!form.IsVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 30'000); // the fade: seconds on a loaded machine
        QCOMPARE(w.State.Session.WordsShownCount, 1);
    }

    // The labels leave the mouse to the card: a right click replays the word
    // while the bar is up; a double click records the word as remembered.
    void mouseThroughLabels()
    {
        TCardWindowWorld w;
        TWordCardWindow &form = *w.Form;
        form.ShowNextWord();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        w.Ports.ControlBar.Visible = true;
        QTest::mouseClick(form.LabelWord, Qt::RightButton);
        QCOMPARE(w.Ports.Log.Count(QStringLiteral("ControlBar.PlayCurrentWord")), 1);
        QTest::mouseDClick(form.LabelMeaning, Qt::LeftButton);
        QVERIFY(form.PanelYeah->isVisibleTo(&form));
        QCOMPARE(form.PanelYeah->geometry(), form.rect());
        QCOMPARE(w.Ports.Notices.Shown.last().Text, QStringLiteral("Nhớ: patience"));
        QVERIFY(!form.IsVisible());
        QVERIFY(!w.State.LessonDatabase
                     ->QueryValue(QStringLiteral("SELECT learned_on FROM nodes WHERE id = %1").arg(w.Ids.first()))
                     .isEmpty());
        Save(form, QStringLiteral("yeah"));
    }

    // The card in each display mode, word state and theme.
    void pictures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("state"); // loved, learned, other
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QColor>("card");
        const QColor blue(0x10, 0x89, 0xbc);
        QTest::newRow("ev-s-other") << "EV" << "S" << "other" << 40 << kMeaning << blue;
        QTest::newRow("ev-s-loved") << "EV" << "S" << "loved" << 40 << kMeaning << QColor(0x3f, 0x4f, 0x73);
        QTest::newRow("ev-s-learned") << "EV" << "S" << "learned" << 40 << kMeaning << QColor(0xe7, 0xe7, 0xe7);
        QTest::newRow("ev-custom-other") << "EV" << "C" << "other" << 40 << kMeaning << QColor(0xf7, 0xc6, 0x23);
        QTest::newRow("ev-custom-loved") << "EV" << "C" << "loved" << 40 << kMeaning << QColor(0xfe, 0xba, 0xff);
        QTest::newRow("ev-custom-learned") << "EV" << "C" << "learned" << 40 << kMeaning << QColor(0x84, 6, 6);
        QTest::newRow("ve-s-other") << "VE" << "S" << "other" << 40 << kMeaning << blue;
        QTest::newRow("e-s-other") << "E" << "S" << "other" << 40 << kMeaning << blue;
        QTest::newRow("v-custom-loved") << "V" << "C" << "loved" << 40 << kMeaning << QColor(0xfe, 0xba, 0xff);
        QTest::newRow("ev-large-font") << "EV" << "S" << "other" << 99 << kMeaning << blue;
        QTest::newRow("ve-long-meaning") << "VE" << "S" << "learned" << 30 << kLongMeaning
                                         << QColor(0xe7, 0xe7, 0xe7);
    }
    void pictures()
    {
        QFETCH(QString, mode);
        QFETCH(QString, theme);
        QFETCH(QString, state);
        QFETCH(int, fontSize);
        QFETCH(QString, meaning);
        QFETCH(QColor, card);
        TCardWindowWorld w;
        WriteSetting(Key(SettingKey::Display), mode);
        SetTheme(theme);
        SetFontSize(quint8(fontSize));
        TWordRecord word = w.ReadWord(0);
        word.meaning = meaning;
        if (state == u"loved")
            word.loved_on = QStringLiteral("2026-05-01 10:00:00");
        if (state == u"learned")
            word.learned_on = QStringLiteral("2026-05-02 10:00:00");
        w.ShowThroughWall(word);
        TWordCardWindow &form = *w.Form;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.Logic()->CardMode(), mode);
        QCOMPARE(form.palette().color(QPalette::Window), card);
        QVERIFY(QApplication::primaryScreen()->availableGeometry().contains(form.geometry()));
        Save(form, QString::fromLatin1(QTest::currentDataTag()));
        CheckNothingClipped(form);
        QCOMPARE(form.LabelPhonetic->isVisibleTo(&form), mode == u"EV" || mode == u"VE");
        if (meaning == kLongMeaning)
            QVERIFY(form.LabelWord->text().contains(u'\n'));
    }

    // The phonetic line stands clear of the word's descenders.
    void phoneticClearOfTheWord_data()
    {
        QTest::addColumn<int>("fontSize");
        QTest::newRow("40") << 40;
        QTest::newRow("99") << 99;
    }
    void phoneticClearOfTheWord()
    {
        QFETCH(int, fontSize);
        TCardWindowWorld w;
        WriteSetting(Key(SettingKey::Display), QStringLiteral("EV"));
        SetFontSize(quint8(fontSize));
        TWordRecord word = w.ReadWord(0);
        word.title = QStringLiteral("family");
        word.phonetic = QStringLiteral("ˈfæm.əl.i");
        word.meaning = QStringLiteral("gia đình");
        w.ShowThroughWall(word);
        TWordCardWindow &form = *w.Form;
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.LabelPhonetic->isVisibleTo(&form));
        const QRect wordInk = InkRect(form.LabelWord);
        const QRect phoneticInk = InkRect(form.LabelPhonetic);
        QVERIFY2(wordInk.bottom() + 2 <= phoneticInk.top(),
                 qPrintable(QStringLiteral("word ink ends at %1, phonetic ink starts at %2")
                                .arg(wordInk.bottom()).arg(phoneticInk.top())));
        Save(form, QStringLiteral("phonetic-family-") + QString::number(fontSize));
        CheckNothingClipped(form);
    }

    // The sound-only card is one pixel; the full view shows the note block.
    void soundOnlyAndFullView()
    {
        TCardWindowWorld w;
        TWordCardWindow &form = *w.Form;
        WriteSetting(Key(SettingKey::Display), QStringLiteral("S"));
        w.ShowThroughWall(w.ReadWord(0));
        QCOMPARE(form.size(), QSize(1, 1));
        QCOMPARE(w.Ports.Log.Count(QStringLiteral("Sound.PlayWordSound(%1,us)").arg(w.Ids.first())), 1);

        SetIsFullInfo();
        TWordRecord word = w.ReadWord(0);
        word.example = QStringLiteral("Have patience!|Kiên nhẫn nào!");
        word.note = QStringLiteral("không đếm được");
        form.FadeIn();
        form.ShowWordFull(word);
        QVERIFY(form.LabelNote->isVisibleTo(&form));
        QVERIFY(form.width() > 1);
        QVERIFY(QApplication::primaryScreen()->availableGeometry().contains(form.geometry()));
        Save(form, QStringLiteral("full-note"));
        CheckNothingClipped(form);
        ClearIsFullInfo();
    }
};

QTEST_MAIN(TestWordCardWindow)
#include "tst_wordcardwindow.moc"
