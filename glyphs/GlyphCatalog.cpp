// The catalog of the numbered glyphs: each number's picture and frame count, the rendering of
// a glyph into its frames (the disabled frame made from the normal one) and the cache of the
// glyphs drawn.
#include "GlyphCatalog.h"

#include "GlyphPictures.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <mutex>
#include <unordered_map>

namespace nuv {

namespace {

using namespace glyphs;

struct Entry {
    int index;
    int frames;
    void (*draw)(QPainter&);
};

// The glyph numbers are fixed: the dialogs choose glyphs by number (4 clear, 8 look-up,
// 9 quick date, 11 phrase, 47 delete a row, 60 customer, 68 item, 81 note and sign-off,
// 85 save). New glyphs go at the end.
constexpr std::array Entries{
    Entry{1, 2, DrawOk},
    Entry{2, 2, DrawCancel},
    Entry{3, 1, DrawAdd},
    Entry{4, 2, DrawClear},
    Entry{5, 1, DrawNew},
    Entry{6, 1, DrawOpen},
    Entry{7, 1, DrawPrint},
    Entry{8, 1, DrawLookUp},
    Entry{9, 1, DrawQuickDate},
    Entry{10, 1, DrawClock},
    Entry{11, 1, DrawPhrase},
    Entry{12, 1, DrawRefresh},
    Entry{13, 1, DrawHelp},
    Entry{14, 1, DrawInfo},
    Entry{15, 1, DrawWarning},
    Entry{16, 1, DrawStopSign},
    Entry{17, 2, DrawFirst},
    Entry{18, 2, DrawPrior},
    Entry{19, 2, DrawNext},
    Entry{20, 2, DrawLast},
    Entry{21, 1, DrawArrowUp},
    Entry{22, 1, DrawArrowDown},
    Entry{23, 1, DrawArrowLeft},
    Entry{24, 1, DrawArrowRight},
    Entry{25, 1, DrawRemove},
    Entry{26, 1, DrawFilter},
    Entry{27, 1, DrawSortAscending},
    Entry{28, 1, DrawSortDescending},
    Entry{29, 1, DrawKey},
    Entry{30, 1, DrawLock},
    Entry{31, 1, DrawUnlock},
    Entry{32, 1, DrawMail},
    Entry{33, 1, DrawHome},
    Entry{34, 1, DrawSettings},
    Entry{35, 2, DrawTrash},
    Entry{36, 1, DrawCut},
    Entry{37, 1, DrawCopy},
    Entry{38, 1, DrawPaste},
    Entry{39, 1, DrawUndo},
    Entry{40, 1, DrawRedo},
    Entry{41, 1, DrawStar},
    Entry{42, 1, DrawFlag},
    Entry{43, 1, DrawBell},
    Entry{44, 1, DrawGlobe},
    Entry{45, 1, DrawBarChart},
    Entry{46, 1, DrawPieChart},
    Entry{47, 1, DrawDeleteRow},
    Entry{48, 1, DrawInsertRow},
    Entry{49, 1, DrawGrid},
    Entry{50, 1, DrawDatabase},
    Entry{51, 1, DrawComputer},
    Entry{52, 1, DrawPhone},
    Entry{53, 1, DrawIdea},
    Entry{54, 1, DrawPower},
    Entry{55, 1, DrawExit},
    Entry{56, 1, DrawPin},
    Entry{57, 1, DrawLink},
    Entry{58, 1, DrawAttach},
    Entry{59, 1, DrawPeople},
    Entry{60, 1, DrawCustomer},
    Entry{61, 1, DrawAddPerson},
    Entry{62, 1, DrawCompany},
    Entry{63, 1, DrawTruck},
    Entry{64, 1, DrawMoney},
    Entry{65, 1, DrawCart},
    Entry{66, 1, DrawTag},
    Entry{67, 1, DrawBarcode},
    Entry{68, 1, DrawItem},
    Entry{69, 1, DrawWrench},
    Entry{70, 1, DrawEdit},
    Entry{71, 1, DrawView},
    Entry{72, 1, DrawDocument},
    Entry{73, 1, DrawPreview},
    Entry{74, 1, DrawExport},
    Entry{75, 1, DrawImport},
    Entry{76, 1, DrawDownload},
    Entry{77, 1, DrawUpload},
    Entry{78, 1, DrawZoomIn},
    Entry{79, 1, DrawZoomOut},
    Entry{80, 1, DrawSelectAll},
    Entry{81, 1, DrawNoteSign},
    Entry{82, 1, DrawChecklist},
    Entry{83, 1, DrawBookmark},
    Entry{84, 1, DrawBook},
    Entry{85, 1, DrawSave},
    Entry{86, 1, DrawSaveAll},
    Entry{87, 1, DrawPicture},
    Entry{88, 1, DrawCalculator},
    Entry{89, 1, DrawWait},
    Entry{90, 1, DrawRun},
    Entry{91, 1, DrawPause},
    Entry{92, 1, DrawStop},
    Entry{93, 1, DrawWindow},
    Entry{94, 1, DrawTree},
    Entry{95, 1, DrawPeriodic},
    Entry{96, 1, DrawSum},
};

constexpr bool NumberedInOrder() {
    for (size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i].index != static_cast<int>(i) + 1 || Entries[i].frames < 1 ||
            Entries[i].frames > 2)
            return false;
    return true;
}
static_assert(NumberedInOrder(), "glyph entries must be numbered 1, 2, 3, ... with 1 or 2 frames");

const Entry* Find(int index) {
    if (index < 1 || index > static_cast<int>(Entries.size()))
        return nullptr;
    return &Entries[static_cast<size_t>(index) - 1];
}

// The disabled picture: the same shape in light greys, a little faded, the way a disabled
// toolbar button looks.
QImage Disabled(const QImage& frame) {
    QImage out = frame.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = row[x];
            const int a = qAlpha(c);
            if (a == 0)
                continue;
            const int grey = qGray(c);
            const int v = 120 + grey * 100 / 255;
            row[x] = qRgba(v, v, v, std::max(1, a * 3 / 4));
        }
    }
    return out;
}

} // namespace

int GlyphCatalog::MaxIndex() {
    return static_cast<int>(Entries.size());
}

int GlyphCatalog::FrameCount(int index) {
    const Entry* entry = Find(index);
    return entry ? entry->frames : 0;
}

QImage GlyphCatalog::Render(int index) {
    // A glyph's picture never changes, and a dialog asks for the same few dozens of times as
    // its buttons are made: each is drawn once and handed out as a shared copy afterwards.
    static std::mutex lock;
    static std::unordered_map<int, QImage> drawn;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (auto it = drawn.find(index); it != drawn.end())
            return it->second;
    }
    QImage image = Draw(index);
    std::lock_guard<std::mutex> hold(lock);
    drawn.emplace(index, image);
    return image;
}

QImage GlyphCatalog::Draw(int index) {
    const Entry* entry = Find(index);
    if (entry == nullptr)
        return {};
    QImage picture(FrameSize, FrameSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing, true);
        entry->draw(p);
    }
    const QImage normal = picture.convertToFormat(QImage::Format_ARGB32);
    if (entry->frames == 1)
        return normal;
    QImage glyph(entry->frames * FrameSize, FrameSize, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    {
        QPainter p(&glyph);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, picture);
        p.drawImage(FrameSize, 0, Disabled(normal));
    }
    return glyph.convertToFormat(QImage::Format_ARGB32);
}

} // namespace nuv
