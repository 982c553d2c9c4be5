#include "screens/help/HelpTopicTable.h"

namespace {

const QString HotKeyLines = QStringLiteral("PHÍM NÓNG:") + QStringLiteral("\r\n")
                            + QStringLiteral("Gõ Space: Vorla sẽ tạm ngưng, hiển thị thông tin chi tiết và đọc đi đọc lại "
                                             "cách phát âm của từ.");

const QString ListenHint = QStringLiteral("Di chuyển hoặc bấm chuột phải vào từ để nghe lại.");
const QString ListenTooltip =
    QStringLiteral("Nếu bạn nghe không rõ thì di chuyển hoặc bấm chuột phải vào từ để nghe lại.");

const QString NextStepLine = QStringLiteral("\r\nTrong vòng 5 giây, Vorla sẽ tự động chuyển sang bước tiếp theo.");

THelpTopic Done(int topic, const QString &text)
{
    return {topic, QStringLiteral("PanelHelpLearnDone"), text + NextStepLine, {}, {}, {}, {}, {}};
}

QList<THelpTopic> MakeTopics()
{
    QList<THelpTopic> topics;
    topics.append({1, QStringLiteral("PanelHelpLearn"),
                   QStringLiteral("\n\n\n\n    : dừng/chạy.\n    : danh sách từ sẽ Học hôm nay.\n\n") + HotKeyLines,
                   QStringLiteral("PanelHelpDoubleClick"),
                   QStringLiteral("Từ sẽ phản xạ liên tục cho đến khi bạn nhớ.\nĐể đánh dấu NHỚ: Nhấp đôi chuột vào từ "
                                  "(hoặc gõ phím nóng N)  "),
                   QStringLiteral("Từ được đánh dấu đã biết sẽ không xuất hiện nữa. Để xem những từ đã biết, bạn vào "
                                  "Quá trình học."),
                   {},
                   true,
                   false});
    topics.append({2, QStringLiteral("PanelHelpReview"),
                   QStringLiteral("Ôn phản xạ ngẫu nhiên liên tục giúp bạn học thụ động dễ dàng trong lúc làm việc, học "
                                  "tập và giải trí.\n\n\n    : dừng/chạy.\n    : danh sách từ sẽ Ôn hôm nay.")
                       + QStringLiteral("\r\n") + QStringLiteral("\r\n") + HotKeyLines,
                   QStringLiteral("PanelReviewHint"), QStringLiteral("Chọn      để chỉ Ôn từ bạn đánh dấu thích."),
                   QStringLiteral("Bạn có thể neo để cửa sổ hiển thị từ nằm cố định tại 1 vị trí."),
                   {},
                   true,
                   false});
    topics.append({3, QStringLiteral("PanelHelpMatching"), QStringLiteral("Kéo thả từ đúng với nghĩa của nó. \n\n"),
                   QStringLiteral("PanelMatchingHint"),
                   QStringLiteral("Bấm phím phải chuột vào từ nếu bạn muốn nghe phát âm."), {}, {}, false, false});
    topics.append({4, QStringLiteral("PanelHelpTesting"),
                   QStringLiteral("Chọn từ đúng.\nTốc độ càng nhanh thì điểm càng cao, sai sẽ bị trừ điểm.\n\n\nBấm chuột "
                                  "phải vào kết quả nếu muốn nghe phát âm.\nBạn cũng có thể dùng các phím (1, 2, 3, 4) "
                                  "để chọn kết quả.\n"),
                   QStringLiteral("PanelTestHint"), ListenHint, ListenTooltip, {}, false, false});
    topics.append({5, QStringLiteral("PanelHelpHearing"),
                   QStringLiteral("Gõ nhiều lần từ bạn vừa nghe.\nTốc độ càng nhanh thì điểm càng cao, sai sẽ bị trừ "
                                  "điểm."),
                   QStringLiteral("PanelHearHint"), ListenHint, ListenTooltip, {}, false, false});
    topics.append({6, QStringLiteral("PanelHelpSeeing"),
                   QStringLiteral("Gõ từ có nghĩa bạn thấy ở trên.\nTốc độ càng nhanh thì điểm càng cao, sai sẽ bị trừ "
                                  "điểm. "),
                   QStringLiteral("PanelSeeHint"), QStringLiteral("Di chuyển hoặc bấm chuột phải vào từ để nghe."),
                   QStringLiteral("Nếu bạn muốn nghe phát âm thì di chuyển hoặc bấm chuột phải vào từ."), {}, false,
                   false});
    topics.append(Done(7, QStringLiteral("Bạn đã hoàn thành phần Phản xạ logic.\r\nBạn có thể Học lại hoặc Học nữa.")));
    topics.append(Done(8, QStringLiteral("Bạn đã hoàn thành phần Luyện ghép từ đúng.\r\nBạn có thể Luyện lại ghép từ "
                                         "đúng.")));
    topics.append(Done(9, QStringLiteral("Bạn đã hoàn thành phần Luyện phản xạ Nghe.\r\nBạn có thể Luyện lại phản xạ "
                                         "Nghe")));
    topics.append(Done(10, QStringLiteral("Bạn đã hoàn thành phần Luyện phản xạ Nhìn.\r\nBạn có thể Luyện lại phản xạ "
                                          "Nhìn.")));
    topics.append(Done(11, QStringLiteral("Bạn đã hoàn thành phần Kiểm tra.\r\nBạn có thể Kiểm tra lại.")));
    topics.append({12, QStringLiteral("PanelHelpWordList"),
                   QStringLiteral("Đọc Tất:\nBạn có thể gõ Space để tạm dừng, thay đổi tốc độ hiển thị, cho phản xạ ngẫu "
                                  "nhiên và tự động lặp lại."),
                   QStringLiteral("PanelHint"),
                   QStringLiteral("Bạn có thể copy && paste hoặc kéo thả 1 đoạn tiếng Anh vào Vorla để phản xạ chọn lọc "
                                  "với những từ có trong Vorla!"),
                   QStringLiteral("Ví dụ: Bạn xem 1 trang web có đoạn văn chứa các từ ")
                       + QStringLiteral("\"...good...beautiful...famous...agree...\"")
                       + QStringLiteral(",\nbạn chọn đoạn văn và kéo thả vào Vorla (hoặc copy && paste vào Vorla),\nVorla "
                                        "sẽ phản xạ những từ này để bạn luyện phản xạ."),
                   {}, false, false});
    topics.append({13, QStringLiteral("PanelHelpLoved"),
                   QStringLiteral("Danh sách những từ bạn thích:\nNếu muốn tập trung học 1 từ nào đó, bạn hãy đánh dấu "
                                  "thích nó."),
                   {}, {}, {}, {}, false, false});
    topics.append({14, QStringLiteral("PanelHelpStat"),
                   QStringLiteral("Quá trình học:\nBạn có thể nhấp vào con số tương ứng để xem danh sách:\nTừ phản xạ, đã "
                                  "biết, còn lại trong ngày, trong tuần, trong tháng và từ lúc bắt đầu học đến nay.\n"),
                   {}, {}, {}, {}, false, false});
    topics.append({15, QStringLiteral("PanelHelpRecord"),
                   QStringLiteral("Bạn nhớ đọc đúng trọng âm.\nSau khi thu âm, bạn có thể Lưu lại, So sánh giọng của bạn "
                                  "với giọng bản xứ.\nRẤT QUAN TRỌNG: Luôn luôn đọc âm cuối. Đúng vậy, ĐỪNG bỏ qua âm "
                                  "cuối. Nếu không bạn sẽ khó phân biệt được bag, bat, bad, best, bed, beg..."),
                   {}, {}, {}, {}, false, false});
    topics.append({16, QStringLiteral("PanelHelpDisplay"),
                   QStringLiteral("Bạn có thể thay đổi:\nThời gian Nghĩa xuất hiện sau khi hiển thị Từ\nThời gian Từ xuất "
                                  "hiện sau khi hiển thị Nghĩa\nđể rèn tốc độ phản xạ.\nĐánh dấu ô Phiên âm nếu bạn muốn "
                                  "xem phiên âm dưới từ."),
                   QStringLiteral("PanelDisplayHint"),
                   QStringLiteral("Có thể bấm phím trái chuột vào số để tăng thời gian.\nBấm phím phải chuột để giảm."),
                   {},
                   {{QStringLiteral("EditShowMeaningAfter"), {},
                     QStringLiteral("Thời gian Nghĩa sẽ xuất hiện sau khi hiển thị Từ"), 1},
                    {QStringLiteral("EditShowWordAfter"), {}, QStringLiteral("Thời gian Từ sẽ xuất hiện sau khi hiển thị Nghĩa"),
                     2}},
                   false,
                   true});
    topics.append({17, QStringLiteral("PanelHelpConfig"),
                   QStringLiteral("Điều chỉnh Vorla theo ý bạn.\nChọn nền trong suốt hoặc có màu.\nThay đổi màu chữ và nền "
                                  "của từ."),
                   {}, {}, {},
                   {{QStringLiteral("ImageBackColor"), QStringLiteral("Màu nền"), QStringLiteral("Đổi màu nền"), 1},
                    {QStringLiteral("ImageWordColor"), QStringLiteral("Màu chữ"), QStringLiteral("Đổi màu sắc"), 2}},
                   false,
                   false});
    topics.append({20, QStringLiteral("PanelHelpFont"),
                   QStringLiteral("Máy bạn không có font ") + QStringLiteral("\"Arial Unicode MS\"")
                       + QStringLiteral(":\nNếu bạn thấy phiên âm hiện ô vuông là do máy bạn dùng Win XP và thiếu font ")
                       + QStringLiteral("\"Arial Unicode MS\"")
                       + QStringLiteral(". Cài Office hoặc nâng cấp Win sẽ hiển thị đúng phiên âm."),
                   {}, {}, {}, {}, false, false});
    return topics;
}

} // namespace

const QList<THelpTopic> &HelpTopics()
{
    static const QList<THelpTopic> topics = MakeTopics();
    return topics;
}

const THelpTopic *FindHelpTopic(int topic)
{
    for (const THelpTopic &entry : HelpTopics())
        if (entry.Topic == topic)
            return &entry;
    return nullptr;
}

QString HelpShownText(const QString &stored)
{
    QString text = stored;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return text;
}
