#include "platform/WindowManager.h"

#include <QGuiApplication>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// The program itself runs offscreen here. When DISPLAY names an X server that
// runs no window manager (Xvfb), the test connects to it on its own and plays
// the window manager: it sets _NET_ACTIVE_WINDOW and _NET_WM_STATE and checks
// what IsFullScreenWindowInFront makes of them. Anywhere else (no display, or
// a real desktop it must not disturb) those cases are skipped.
namespace {

struct TFreeDeleter
{
    void operator()(void *memory) const { std::free(memory); }
};

xcb_atom_t Atom(xcb_connection_t *connection, const char *name, bool create)
{
    const auto cookie = xcb_intern_atom(connection, create ? 0 : 1, uint16_t(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, TFreeDeleter> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

using TConnection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

// A connection to an X server without a window manager, or null.
TConnection BareXServer()
{
    TConnection none(nullptr, &xcb_disconnect);
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return none;
    TConnection connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return none;
    const xcb_atom_t check = Atom(connection.get(), "_NET_SUPPORTING_WM_CHECK", false);
    if (check == XCB_ATOM_NONE)
        return connection;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    const auto cookie = xcb_get_property(connection.get(), 0, root, check, XCB_ATOM_WINDOW, 0, 1);
    const std::unique_ptr<xcb_get_property_reply_t, TFreeDeleter> reply(
        xcb_get_property_reply(connection.get(), cookie, nullptr));
    return reply && reply->type == XCB_ATOM_NONE ? std::move(connection) : std::move(none);
}

} // namespace

class TestWindowManager : public QObject
{
    Q_OBJECT

    TConnection FOwner{nullptr, &xcb_disconnect};
    xcb_connection_t *FConnection = nullptr;
    xcb_window_t FRoot = 0;
    xcb_window_t FOwn = 0;
    xcb_window_t FOther = 0;

    xcb_window_t NewWindow(const xcb_screen_t *screen)
    {
        const xcb_window_t window = xcb_generate_id(FConnection);
        xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, window, FRoot, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        return window;
    }
    void SetActive(const QString &active)
    {
        const xcb_atom_t property = Atom(FConnection, "_NET_ACTIVE_WINDOW", true);
        if (active == u"unset") {
            xcb_delete_property(FConnection, FRoot, property);
            return;
        }
        const xcb_window_t window = active == u"own" ? FOwn : active == u"other" ? FOther : 0;
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, FRoot, property, XCB_ATOM_WINDOW, 32, 1, &window);
    }
    void SetState(xcb_window_t window, const QStringList &names)
    {
        QList<xcb_atom_t> atoms;
        for (const QString &name : names)
            atoms.append(Atom(FConnection, name.toLatin1().constData(), true));
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, window, Atom(FConnection, "_NET_WM_STATE", true),
                            XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.constData());
    }

private slots:
    void initTestCase()
    {
        FOwner = BareXServer();
        FConnection = FOwner.get();
        if (!FConnection)
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data;
        FRoot = screen->root;
        FOwn = NewWindow(screen);
        FOther = NewWindow(screen);
    }
    void cleanupTestCase()
    {
        if (!FConnection)
            return;
        xcb_delete_property(FConnection, FRoot, Atom(FConnection, "_NET_ACTIVE_WINDOW", true));
        xcb_destroy_window(FConnection, FOwn);
        xcb_destroy_window(FConnection, FOther);
        xcb_flush(FConnection);
    }

    void foreignWindow_data()
    {
        QTest::addColumn<quint32>("active");
        QTest::addColumn<quintptr>("own");
        QTest::addColumn<bool>("foreign");
        QTest::newRow("none active") << quint32(0) << quintptr(0x2a00005) << false;
        QTest::newRow("none active, no own window") << quint32(0) << quintptr(0) << false;
        QTest::newRow("own window") << quint32(0x2a00005) << quintptr(0x2a00005) << false;
        QTest::newRow("another window") << quint32(0x3c00011) << quintptr(0x2a00005) << true;
        QTest::newRow("another, no own window") << quint32(0x3c00011) << quintptr(0) << true;
    }
    void foreignWindow()
    {
        QFETCH(quint32, active);
        QFETCH(quintptr, own);
        QFETCH(bool, foreign);
        QCOMPARE(IsForeignWindow(active, own), foreign);
    }

    void fullScreenState_data()
    {
        QTest::addColumn<QList<quint32>>("state");
        QTest::addColumn<quint32>("fullscreen");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no state") << QList<quint32>{} << quint32(345) << false;
        QTest::newRow("maximized only") << QList<quint32>{341, 342} << quint32(345) << false;
        QTest::newRow("full screen among others") << QList<quint32>{341, 345, 350} << quint32(345) << true;
        QTest::newRow("full screen alone") << QList<quint32>{345} << quint32(345) << true;
        QTest::newRow("atom unknown to the manager") << QList<quint32>{0, 341} << quint32(0) << false;
    }
    void fullScreenState()
    {
        QFETCH(QList<quint32>, state);
        QFETCH(quint32, fullscreen);
        QFETCH(bool, expected);
        QCOMPARE(IsFullScreenState(state, fullscreen), expected);
    }

    void offscreenHasNoWindowManager()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        QVERIFY(!IsFullScreenWindowInFront(0));
        QVERIFY(!IsFullScreenWindowInFront(0x2a00005));
        QVERIFY(!IsFullScreenWindowInFront(nullptr, 0x2a00005));
    }

    void askWindowManager_data()
    {
        QTest::addColumn<QString>("active"); // "unset", "none", "own" or "other"
        QTest::addColumn<QStringList>("state");
        QTest::addColumn<bool>("expected");
        const QStringList fullScreen{QStringLiteral("_NET_WM_STATE_ABOVE"), QStringLiteral("_NET_WM_STATE_FULLSCREEN")};
        const QStringList maximized{QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"), QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ")};
        QTest::newRow("other window full screen") << "other" << fullScreen << true;
        QTest::newRow("other window maximized") << "other" << maximized << false;
        QTest::newRow("other window without state") << "other" << QStringList() << false;
        QTest::newRow("own window full screen") << "own" << fullScreen << false;
        QTest::newRow("active window is None") << "none" << fullScreen << false;
        QTest::newRow("no active window known") << "unset" << fullScreen << false;
    }
    void askWindowManager()
    {
        if (!FConnection)
            QSKIP("needs an X server without a window manager (Xvfb)");
        QFETCH(QString, active);
        QFETCH(QStringList, state);
        QFETCH(bool, expected);
        SetActive(active);
        SetState(FOther, state);
        SetState(FOwn, state);
        QCOMPARE(IsFullScreenWindowInFront(FConnection, FOwn), expected);
    }
};

QTEST_MAIN(TestWindowManager)
#include "tst_windowmanager.moc"
