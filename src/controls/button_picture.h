#pragma once
// Bitmap push buttons: each is a OffscreenControl showing a face picture with
// a left-aligned label, raised while up and sunken while held. Each window's
// buttons are a set of their own (its level names the window's nesting), so
// that a dialog opened from another one keeps both windows' buttons.

#include <QColor>
#include <QImage>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "controls/picture_slot.h"
#include "report/reporter.h"

namespace kotoriba {

// The button's index in its set.
using ButtonHandler = std::function<void(int index)>;

enum class ButtonLevel {
    MainWindow = 1,    // the main window
    Dialog = 2,        // a dialog opened from the main window
    NestedDialog = 3,  // a dialog opened from a level-2 dialog or the store page
};

// Face pictures in the resources, 88 x 30: raised and sunken.
inline constexpr int kNormalFaceId = 130;
inline constexpr int kPressedFaceId = 129;
inline constexpr int kMaxButtons = 64;

inline const QColor kDefaultEnabledTextColour{0, 100, 0};
inline const QColor kDefaultDisabledTextColour{100, 100, 50};
inline const QColor kHighlightTextColour{255, 127, 127};

// Loads the picture :/bitmaps/<id>.png (a null image when there is none); at
// a ratio of 2 or more the <id>@2x.png picture where there is one, with its
// devicePixelRatio set, so that it draws at the same client size.
QImage LoadBitmapResource(int id, qreal ratio = 1);

// The object an owner creates and keeps while its window has buttons: the
// set of its buttons.
class ButtonPicture {
  public:
    explicit ButtonPicture(ButtonLevel level);
    ~ButtonPicture();
    ButtonPicture(const ButtonPicture&) = delete;
    ButtonPicture& operator=(const ButtonPicture&) = delete;

    // Empties the set (text colours back to their defaults), keeps the two handlers
    // and adds the first button as Add does.
    void Create(ButtonHandler pressHandler, ButtonHandler releaseHandler, OffscreenControl& control,
                const PixelRect& rect, const QString& label, int normalFaceId, int pressedFaceId,
                int idValue);
    // Adds a button as the next row: places the control, loads both faces, stores
    // idValue as the control's id and draws the button. The owner then gives the
    // control its row index with SetControlId.
    void Add(OffscreenControl& control, const PixelRect& rect, const QString& label,
             int normalFaceId, int pressedFaceId, int idValue);
    // Replaces the label of the first button whose control id is idValue and draws it
    // (shown at the next ShowAll).
    void SetLabel(int idValue, const QString& label);
    // Draws every button into its surface without showing it.
    void DrawAll();
    // Shows every button as last drawn.
    void ShowAll();
    // Sets the enabled text colour, then DrawAll.
    void SetEnabledTextColour(const QColor& colour);
    // Marks a button for the highlight text colour (nested-dialog level); the owner redraws.
    void SetHighlight(int index, bool highlight);
    // Frees one button; any but the last reports message::kButtonPictureError first.
    void Remove(int index, Reporter& reporter);
    // Removes from the last button down to the first.
    void RemoveAll();
    // Frees every button; the count stays until the next Create.
    void DestroyAll();

    int Count() const;
    bool IsPressed(int index) const;
    QString Label(int index) const;
    const PictureSlot& Slot(int index) const;
    ButtonLevel Level() const { return level_; }

    struct Row;
    struct Set;

  private:
    void RemoveRow(int index);

    ButtonLevel level_;
    // Shared with the controls' pointer routines, which hold it weakly.
    std::shared_ptr<Set> set_;
};

}  // namespace kotoriba
