#include "ui/QtTexts.h"

#include <QHash>
#include <QLatin1StringView>

namespace {

struct TText
{
    const char *Context;
    const char *Source;
    const char *Vietnamese;
};

// The "[Yes]" and "[No]" of the program's questions name these buttons, so
// they keep the English word beside the Vietnamese one.
constexpr TText Texts[] = {
    {"QPlatformTheme", "Cancel", "Hủy"},
    {"QPlatformTheme", "&Yes", "&Có (Yes)"},
    {"QPlatformTheme", "&No", "&Không (No)"},
    {"QPlatformTheme", "Open", "Mở"},
    {"QPlatformTheme", "Save", "Lưu"},
    {"QPlatformTheme", "Close", "Đóng"},
    {"QFileDialog", "Open", "Mở file"},
    {"QFileDialog", "Find Directory", "Chọn thư mục"},
    {"QFileDialog", "Look in:", "Tìm trong:"},
    {"QFileDialog", "File &name:", "Tên &file:"},
    {"QFileDialog", "Files of type:", "Kiểu file:"},
    {"QFileDialog", "Directory:", "Thư mục:"},
    {"QFileDialog", "Directories", "Thư mục"},
    {"QFileDialog", "&Open", "&Mở"},
    {"QFileDialog", "&Choose", "&Chọn"},
    {"QFileDialog", "Files", "File"},
    {"QFileDialog", "All Files (*)", "Tất cả file (*)"},
    {"QFileDialog", "Back", "Quay lại"},
    {"QFileDialog", "Go back", "Quay lại"},
    {"QFileDialog", "Forward", "Tiến tới"},
    {"QFileDialog", "Go forward", "Tiến tới"},
    {"QFileDialog", "Parent Directory", "Thư mục cha"},
    {"QFileDialog", "Go to the parent directory", "Lên thư mục cha"},
    {"QFileDialog", "Create New Folder", "Tạo thư mục mới"},
    {"QFileDialog", "Create a New Folder", "Tạo thư mục mới"},
    {"QFileDialog", "New Folder", "Thư mục mới"},
    {"QFileDialog", "&New Folder", "Thư mục &mới"},
    {"QFileDialog", "List View", "Danh sách"},
    {"QFileDialog", "Change to list view mode", "Xem dạng danh sách"},
    {"QFileDialog", "Detail View", "Chi tiết"},
    {"QFileDialog", "Change to detail view mode", "Xem chi tiết"},
    {"QFileDialog", "Sidebar", "Thanh bên"},
    {"QFileDialog", "List of places and bookmarks", "Các nơi và dấu trang"},
    {"QFileDialog", "&Rename", "Đổi &tên"},
    {"QFileDialog", "&Delete", "&Xóa"},
    {"QFileDialog", "Show &hidden files", "Hiện file ẩ&n"},
    {"QFileSystemModel", "Computer", "Máy tính"},
    {"QFileSystemModel", "Name", "Tên"},
    {"QFileSystemModel", "Size", "Kích thước"},
    {"QFileSystemModel", "Type", "Kiểu"},
    {"QFileSystemModel", "Date Modified", "Ngày sửa"},
    {"QAbstractFileIconProvider", "Drive", "Ổ đĩa"},
    {"QAbstractFileIconProvider", "Folder", "Thư mục"},
    {"QAbstractFileIconProvider", "File", "File"},
    {"QAbstractFileIconProvider", "%1 File", "File %1"},
    {"QColorDialog", "Select Color", "Chọn màu"},
    {"QColorDialog", "Hu&e:", "Sắc &độ:"},
    {"QColorDialog", "&Sat:", "Độ &bão hòa:"},
    {"QColorDialog", "&Val:", "Độ &sáng:"},
    {"QColorDialog", "&Red:", "Đỏ:"},
    {"QColorDialog", "&Green:", "&Xanh lá:"},
    {"QColorDialog", "Bl&ue:", "Xanh &dương:"},
    {"QColorDialog", "A&lpha channel:", "Độ &trong:"},
    {"QColorDialog", "&HTML:", "&HTML:"},
    {"QColorDialog", "&Basic colors", "Màu &cơ bản"},
    {"QColorDialog", "&Custom colors", "Màu tự c&họn"},
    {"QColorDialog", "&Add to Custom Colors", "Thê&m vào màu tự chọn"},
    {"QColorDialog", "&Pick Screen Color", "&Lấy màu trên màn hình"},
    {"QColorDialog", "Cursor at %1, %2\nPress ESC to cancel", "Con trỏ ở %1, %2\nBấm ESC để hủy"},
};

QString Key(QLatin1StringView context, QLatin1StringView source)
{
    return context + u'\x1f' + source;
}

const QHash<QString, QString> &Table()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> texts;
        for (const TText &text : Texts)
            texts.insert(Key(QLatin1StringView(text.Context), QLatin1StringView(text.Source)),
                         QString::fromUtf8(text.Vietnamese));
        return texts;
    }();
    return table;
}

} // namespace

QString TQtTexts::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!context || !sourceText)
        return {};
    return Table().value(Key(QLatin1StringView(context), QLatin1StringView(sourceText)));
}
