#include "Desk/calls/SubtitlePanel.h"

#include "Desk/calls/Subtitles.h"
#include "Desk/calls/views/SubtitleView.h"
#include "privacy/VeilShyPanel.h"

VeilShyPanel& SubtitlePanel::shared()
{
    static VeilShyPanel panel(
        {.title = QStringLiteral("Subtitles"),
         .size = QSize(SubtitleView::kWidth, SubtitleView::kHeight),
         .gap = 8,
         .clickThrough = true,
         .content = [](QWidget* w) { return new SubtitleView(Subtitles::shared(), w); }});
    return panel;
}
