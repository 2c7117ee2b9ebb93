#pragma once

struct SKivTouch;
class KivFont;
class KivGame;
class KivTexture;

//! The catalogue page: every game of the catalogue list in rows of 70
//! points (icon holder, "new" badge, five rating stars), switching between
//! the full editions (left list) and the games whose free edition's files
//! are present (right list); the rows scroll when dragged.
class KivCatalog
{
public:
    static constexpr int kRowHeight = 70;
    static constexpr int kTableTop = 80;
    static constexpr int kTableHeight = 350;

    //! Which image star k (1 to 5) shows for a rating of 0 to 10 in half
    //! stars: 0 full, 1 half, 2 empty.
    static int starImage(int rating, int k);
    //! The string id after a review count: 48 for one review, else 47.
    static int reviewWord(int count) { return count == 1 ? 48 : 47; }

    //! Takes the engine's catalogue list (not owned).
    void loadIconList(KivGame** games, int count);
    bool leftSelected() const { return m_leftSelected; }
    //! Back to the left list, scrolled to the top (the page coming on screen).
    void setLeftSelected();
    //! Switches lists; the new list starts at its top.
    void changeTable();
    int rowCount() const;
    //! The catalogue index shown in the row, or -1.
    int gameIndexOfRow(int row) const;
    //! The rating and review count the row shows (by list).
    int rating(const KivGame& game) const;

    //! Draws the page (the window file's images, in its order, not owned):
    //! its header and list switch; then the table's rows, clipped to it.
    void paintPage(KivTexture* const* images, const KivFont& font) const;
    void paintTable(KivTexture* const* images, const KivFont& font) const;
    //! The catalogue index of a tapped row (a release without a drag), or -1;
    //! a tap on the list switch switches lists; drags scroll.
    int handleTouch(const SKivTouch& touch);
    float scroll() const { return m_scroll; }

private:
    KivGame** m_gameList = nullptr;
    int m_gameCount = 0;
    bool m_leftSelected = true;
    float m_scroll = 0;
    bool m_dragged = false;
};
