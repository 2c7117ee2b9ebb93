/*
 * Shows a window of rows from the media player's lists, scrolls it under the finger and paints it
 * turned onto the portrait view. Touch, tap and back events change the offsets, the selection or
 * the content kind and set a refresh count. While that count lasts, Update() clamps the offsets
 * and refills the row labels, and draw() paints what the labels hold. A tap also drives the media
 * player, whose group count becomes the length of the next list.
 */
#include "game/music/CSongListView.h"

#include <cmath>
#include <cstdlib>

#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/S3DVertex.h"
#include "game/core/Application.h"
#include "game/core/ShellServices.h"
#include "game/music/CSongListFont.h"
#include "game/music/cMediaPlayer.h"

CSongListView* slist = nullptr;

// Shared by all views and kept from one to the next, so whether a drag's first move is used
// depends on the moves counted before it.
int CSongListView::slistTimes = 0;
int CSongListView::start_x = 0;
int CSongListView::start_y = 0;

namespace
{

// Has to equal the length of m_pLabelList, which the loops index up to this count.
const int kLabelCount = 9;
const int kViewWidth = 320;
const int kViewHeight = 480;
const viz::video::SColor kWhite(255, 255, 255, 255);
const viz::video::SColor kDarkRed(255, 79, 8, 0);

// May be null; callers check before they use it.
cMediaPlayer* mediaPlayer()
{
    return Application::GetInstance()->m_MediaPlayer;
}

// Texts come from the library as at most 255 characters and a 0.
std::u32string libraryText(const wchar_t* buffer)
{
    std::u32string text;
    for (int i = 0; i < 255 && buffer[i]; ++i)
        text.push_back(static_cast<char32_t>(buffer[i]));
    return text;
}

// Vertex and index space of the labels drawn in one frame, kept between
// frames so that a redraw allocates nothing once warm.
struct SDrawSpace
{
    std::vector<CSongListFont::SQuad> quads;
    std::vector<viz::video::SColor> colours;
    std::vector<viz::video::S3DVertex> vertices;
    std::vector<viz::u16> indices;
};

// One space serves all containers in turn. Its contents count only until the next drawContainer()
// call, which clears them.
SDrawSpace& drawSpace()
{
    static SDrawSpace space;
    return space;
}

} // namespace

CSongListView::CSongListView(int x, int y, int width, int height, int rowHeight, int fontSize,
                             int titleX, int titleY, int titleWidth, int titleHeight)
    : m_fontSize(fontSize), m_rowHeight(rowHeight)
{
    // Rounded down to whole rows: height 230 with rows of 28 gives 8 rows, 224 pixels. Scrolled
    // off a row edge, 8 rows' height shows parts of 9, which is the number of labels.
    m_visibleHeight = rowHeight > 0 && height > 0 ? (height / rowHeight) * rowHeight : 0;
    m_width = width > 0 ? width : 0;
    m_top = y;
    m_left = x;
    m_bottom = y + m_visibleHeight;
    m_right = x + m_width;

    // Containers start out invisible and draw nothing until SetVisible(true).
    m_pClipView = placeContainer(x, y, m_width, m_visibleHeight);
    for (int i = 0; i < kLabelCount; ++i) {
        SLabel& label = m_pLabelList[i];
        label.width = m_width;
        label.height = rowHeight;
        label.centreX = m_width / 2;
        label.centreY = i * rowHeight + rowHeight / 2;
        label.fontSize = fontSize;
        label.colour = kWhite;
    }
    m_pClipMiniView = placeContainer(titleX, titleY, titleWidth > 0 ? titleWidth : 0,
                                     titleHeight > 0 ? titleHeight : 0);
    m_pMiniLabel.width = m_pClipMiniView.width;
    m_pMiniLabel.height = m_pClipMiniView.height;
    m_pMiniLabel.centreX = m_pMiniLabel.width / 2;
    m_pMiniLabel.centreY = m_pMiniLabel.height / 2;
    // A title 23 high gets size 16. At a height of 7 or less the size falls below 1, for which the
    // font lays out nothing.
    m_pMiniLabel.fontSize = titleHeight - 7;
    m_pMiniLabel.colour = kWhite;
    m_pMiniLabel.visible = true;

    if (TouchScreenBase* touches = Application::GetInstance()->m_TouchScreen) {
        touches->registerListener(this);
        m_listening = true;
    }
}

CSongListView::~CSongListView()
{
    for (SLabel& label : m_pLabelList)
        label = SLabel();
    m_pClipView.visible = false;
    m_pMiniLabel = SLabel();
    m_pClipMiniView.visible = false;
    // Unregisters only what the constructor registered, and asks for the touch screen again
    // instead of keeping a pointer to it.
    if (m_listening) {
        if (TouchScreenBase* touches = Application::GetInstance()->m_TouchScreen)
            touches->unregisterListener(this);
    }
    // A newer view may already have taken the global, so it is cleared only when it still points
    // here.
    if (slist == this)
        slist = nullptr;
}

// The origin is that of the unturned box, chosen so that its centre lands on the rectangle's
// centre; it can be negative. At 90, the rectangle (100, 40) sized 200 by 100 gets origin (-10,
// 230), hence centre (90, 280), which is the landscape centre (200, 90) mapped to (y, 480 - x).
CSongListView::SContainer CSongListView::placeContainer(int x, int y, int width, int height)
{
    SContainer container;
    container.width = width;
    container.height = height;
    if (screen_rotate == 90) {
        container.originX = y + height / 2 - width / 2;
        container.originY = kViewHeight - x - width / 2 - height / 2;
        container.rotation = 4.71f;
    } else {
        container.originX = kViewWidth - y - height / 2 - width / 2;
        container.originY = x + width / 2 - height / 2;
        container.rotation = 1.57f;
    }
    return container;
}

// Turns the point about the container's centre, then moves it to the view. In the example of
// placeContainer(), corner (0, 0) is (-100, -50) from the centre and lands near (40, 380).
void CSongListView::toView(const SContainer& container, float x, float y, float& viewX,
                           float& viewY)
{
    const float halfWidth = static_cast<float>(container.width) / 2;
    const float halfHeight = static_cast<float>(container.height) / 2;
    const float dx = x - halfWidth;
    const float dy = y - halfHeight;
    const float c = std::cos(container.rotation);
    const float s = std::sin(container.rotation);
    viewX = static_cast<float>(container.originX) + halfWidth + dx * c - dy * s;
    viewY = static_cast<float>(container.originY) + halfHeight + dx * s + dy * c;
}

void CSongListView::resetTouchState()
{
    slistTimes = 0;
    start_x = 0;
    start_y = 0;
}

// Starts the new list at its top with nothing selected, so a tapEvent() right after it does
// nothing until a row is touched.
void CSongListView::SetContent(int kind, int count)
{
    m_contentKind = kind;
    m_itemCount = count;
    m_scrollOffset = 0;
    m_dragOffset = 0;
    m_selectedRow = -1;
    m_refreshCount = 2;
}

// Changes only the flags: labels keep their texts and no refresh is asked for.
void CSongListView::SetVisible(bool visible)
{
    m_pClipView.visible = visible;
    m_pClipMiniView.visible = visible;
}

// Does nothing once the refresh count is used up, so code that changes what the labels show must
// set the count too.
void CSongListView::Update()
{
    if (m_refreshCount <= 0)
        return;
    --m_refreshCount;
    const int H = m_visibleHeight;
    const int rowHeight = m_rowHeight > 0 ? m_rowHeight : 1;
    // The content's lowest offset; counts come from the library as they are.
    const long long lowest =
        static_cast<long long>(H) - static_cast<long long>(m_itemCount) * rowHeight;
    long long offset = static_cast<long long>(m_scrollOffset) + m_dragOffset;
    if (offset > 0 || lowest > 0) {
        offset = 0;
        m_scrollOffset = 0;
        m_dragOffset = 0;
    } else if (offset < lowest) {
        offset = lowest;
        // The clamped value is stored and the drag cleared, so a release does not add the excess
        // again. A later move sets the drag afresh from start_y.
        m_scrollOffset = static_cast<int>(lowest);
        m_dragOffset = 0;
    }
    // The offset is 0 or negative here. At -70 with rows of 28 the first row is 2, placed at y =
    // 56 - 70 = -14, so its upper half is clipped.
    const long long first = -offset / rowHeight;
    const long long last = (H - offset + rowHeight - 1) / rowHeight;
    // Both stay -1 unless the selected row is wholly in view.
    m_barX = -1;
    m_barY = -1;

    cMediaPlayer* player = mediaPlayer();
    int label = 0;
    long long y = first * rowHeight + offset;
    for (long long row = first; row <= last && row < m_itemCount && label < kLabelCount;
         ++row, ++label, y += rowHeight) {
        SLabel& current = m_pLabelList[label];
        wchar_t buffer[256] = {};
        if (player)
            player->GetGroupName(static_cast<int>(row), buffer);
        // Without a player the buffer is still zeroed, so the label gets an empty text and draws
        // nothing.
        current.text = libraryText(buffer);
        current.centreY = static_cast<int>(y) + rowHeight / 2;
        current.visible = true;
        if (row == m_selectedRow && y >= 0 && y <= H - rowHeight) {
            m_barX = current.centreX + m_left - m_width / 2;
            m_barY = static_cast<int>(y) + m_top;
            current.colour = kWhite;
        } else {
            current.colour = kDarkRed;
        }
    }
    // Labels beyond the last row would otherwise keep showing texts of an earlier refresh.
    for (; label < kLabelCount; ++label)
        m_pLabelList[label].visible = false;

    // Looked at only during a refresh: setting m_titleChanged has no effect until the refresh
    // count is above 0.
    if (m_titleChanged) {
        m_titleChanged = 0;
        wchar_t buffer[256] = {};
        if (player)
            player->GetCurrentPlayingName(buffer);
        m_pMiniLabel.text = libraryText(buffer);
    }
}

// Phase 0 starts a touch, 2 moves it and 1 ends it. Moves and ends count only when the start lay
// within 30 pixels of the list.
bool CSongListView::onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                                 const TouchScreenBase::TouchMap&)
{
    const int x = touch.x;
    const int y = touch.y;
    if (touch.phase == 0) {
        if (m_left - 30 <= x && x <= m_right + 30 && m_top - 30 <= y && y <= m_bottom + 30) {
            m_tracking = true;
            m_moved = false;
            start_x = x;
            start_y = y;
        }
    } else if (touch.phase == 2) {
        // The counter advances only while tracking, and odd counts are skipped.
        if (m_tracking && slistTimes++ % 2 == 0) {
            m_refreshCount = 1;
            // Up to 4 pixels either way still passes for a tap; at 5 the touch becomes a drag
            // until release and the selection is dropped.
            if (std::abs(x - start_x) > 4 || std::abs(y - start_y) > 4) {
                m_moved = true;
                m_selectedRow = -1;
            }
            m_dragOffset = y - start_y;
        }
    } else if (touch.phase == 1) {
        if (m_tracking) {
            m_refreshCount = 2;
            // The drag becomes part of the lasting offset before it is cleared, or the list would
            // jump back on release.
            m_scrollOffset += m_dragOffset;
            m_tracking = false;
            m_dragOffset = 0;
            if (m_moved) {
                m_moved = false;
            } else {
                // Clamps the offset just changed, which the row below is computed from. It uses
                // one of the two refreshes; the other colours the newly selected row.
                Update();
                const int rowHeight = m_rowHeight > 0 ? m_rowHeight : 1;
                // With top 40, offset -56 and rows of 28, a touch at y 150 gives (150 - 40 + 56) /
                // 28 = 5. A row outside the list selects nothing.
                const long long row =
                    (static_cast<long long>(y) - m_top - m_scrollOffset) / rowHeight;
                m_selectedRow = row >= 0 && row < m_itemCount ? static_cast<int>(row) : -1;
            }
        }
    }
    return false;
}

void CSongListView::tapEvent()
{
    m_refreshCount = 2;
    cMediaPlayer* player = mediaPlayer();
    // A bar tap with no row chosen has nothing to open or play.
    if (!player || m_selectedRow == -1)
        return;
    switch (m_contentKind) {
    case 0:
        player->Prepare();
        player->SetNowPlayingItem(m_selectedRow);
        player->Play();
        break;
    case 1:
    case 2:
        player->selectedGroup = m_selectedRow;
        // The sub list is set before GetNumberOfGroups() is read, as that count is to be the
        // opened group's. Kind 1 opens as 3 and kind 2 as 4, which backEvent() reverses.
        player->setSubList(m_selectedRow);
        SetContent(m_contentKind == 1 ? 3 : 4, player->GetNumberOfGroups());
        break;
    case 3:
    case 4:
        // Inside an opened group the row is an index into that collection, so the collection
        // becomes the playlist before the item is chosen.
        player->SetPlaylistWithCurrentCollection();
        player->SetNowPlayingItem(m_selectedRow);
        player->Play();
        break;
    default:
        break;
    }
}

bool CSongListView::backEvent()
{
    m_refreshCount = 2;
    if (m_contentKind != 3 && m_contentKind != 4)
        return true;
    const bool artists = m_contentKind == 3;
    cMediaPlayer* player = mediaPlayer();
    // The query type is switched before the groups are counted for the parent list. The parent
    // opens at its top, since SetContent() drops the scroll offset.
    if (player)
        player->SetMainQueryType(artists ? 2 : 1);
    SetContent(artists ? 1 : 2, player ? player->GetNumberOfGroups() : 0);
    return false;
}

void CSongListView::draw(viz::video::IVideoDriver* driver)
{
    if (!driver || (!m_pClipView.visible && !m_pClipMiniView.visible))
        return;
    // Made at the first draw and kept even when it cannot be read, so a missing font is not looked
    // for again every frame.
    if (!m_font)
        m_font = std::make_unique<CSongListFont>("DejaVuSans");
    if (!m_font->isLoaded())
        return;
    // The containers are placed in the portrait view itself, as the
    // platform's views over the GL view would be.
    const viz::video::E_ORTHO_ORIENTATION ortho = driver->getOrthoOrientation();
    const viz::video::E_ORTHO_ORIENTATION turn = driver->getOrientation3D();
    driver->setOrthoOrientation(viz::video::EOO_0);
    driver->setOrientation3D(viz::video::EOO_0);
    driver->beginScene2D();
    drawContainer(driver, m_pClipView, m_pLabelList, kLabelCount);
    drawContainer(driver, m_pClipMiniView, &m_pMiniLabel, 1);
    driver->flush();
    driver->resetScissor();
    driver->endScene2D();
    // Both orientations are put back after the 2D scene ends, so later drawing finds them as they
    // were.
    driver->setOrthoOrientation(ortho);
    driver->setOrientation3D(turn);
}

void CSongListView::drawContainer(viz::video::IVideoDriver* driver, const SContainer& container,
                                  const SLabel* labels, int count)
{
    if (!container.visible || container.width <= 0 || container.height <= 0)
        return;
    SDrawSpace& space = drawSpace();
    // A glyph atlas that starts over while the labels are laid out leaves
    // the earlier quads pointing at glyphs that are gone: lay out once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int generation = m_font->generation();
        space.quads.clear();
        space.colours.clear();
        for (int i = 0; i < count; ++i) {
            const SLabel& label = labels[i];
            if (!label.visible || label.text.empty())
                continue;
            // Fitting measures each character, so the cut text is kept until the label's text
            // changes. Size and width are fixed in the constructor; code that changes them later
            // must clear shownOf.
            if (label.shownOf != label.text) {
                label.shown = m_font->fitted(label.text, label.fontSize, label.width);
                label.shownOf = label.text;
            }
            const size_t before = space.quads.size();
            m_font->layout(label.shown, label.fontSize,
                           static_cast<float>(label.centreX - label.width / 2),
                           static_cast<float>(label.centreY - label.height / 2),
                           static_cast<float>(label.height), space.quads);
            // Adds one colour for each quad just laid out, keeping colours and quads in step;
            // spaces and missing glyphs make no quad.
            space.colours.insert(space.colours.end(), space.quads.size() - before, label.colour);
        }
        if (generation == m_font->generation())
            break;
    }
    // Fetched after the layout, so that glyphs rendered by it are in the upload.
    viz::video::ITexture* texture = m_font->texture(driver);
    if (!texture || space.quads.empty())
        return;

    space.vertices.clear();
    space.indices.clear();
    for (size_t i = 0; i < space.quads.size(); ++i) {
        const CSongListFont::SQuad& q = space.quads[i];
        const float corners[4][4] = {{q.x0, q.y0, q.u0, q.v0},
                                     {q.x1, q.y0, q.u1, q.v0},
                                     {q.x1, q.y1, q.u1, q.v1},
                                     {q.x0, q.y1, q.u0, q.v1}};
        // Indices are 16 bits wide. Nine labels of at most 255 characters need 9 * 255 * 4 = 9180
        // vertices, well within 65536; longer texts or more labels have to keep to that limit.
        const viz::u16 base = static_cast<viz::u16>(space.vertices.size());
        for (const auto& corner : corners) {
            float vx = 0;
            float vy = 0;
            toView(container, corner[0], corner[1], vx, vy);
            space.vertices.emplace_back(vx, vy, 0.f, 0.f, 0.f, 1.f, space.colours[i], corner[2],
                                        corner[3]);
        }
        for (viz::u16 index : {0, 1, 2, 0, 2, 3})
            space.indices.push_back(static_cast<viz::u16>(base + index));
    }

    // The container's bounds in the view: a quarter turn swaps its sides.
    const int centreX = container.originX + container.width / 2;
    const int centreY = container.originY + container.height / 2;
    // Cuts off the parts of rows scrolled past an edge. A container 200 by 100 centred at (90,
    // 280) gives x 40 to 140 and y 180 to 380.
    driver->setScissor(
        viz::core::rect<viz::s32>(centreX - container.height / 2, centreY - container.width / 2,
                                  centreX + container.height / 2, centreY + container.width / 2));
    driver->set2DTexture(texture, true);
    // The glyph's coverage is in the texture's alpha and the label's colour in the vertices; the
    // two together give tinted, smooth-edged text.
    driver->set2DUseVertexAlpha(true);
    driver->drawVertexPrimitiveList(
        space.vertices.data(), space.indices.data(), 0,
        static_cast<viz::u32>(space.vertices.size()), static_cast<viz::u32>(space.quads.size() * 2),
        viz::video::EVT_STANDARD, viz::scene::EPT_TRIANGLES, viz::video::EIT_16BIT, nullptr);
    // The batch holds the space's pointers until it is drawn.
    driver->flush();
}
