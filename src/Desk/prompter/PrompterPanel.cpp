#include "Desk/prompter/PrompterPanel.h"

#include "Desk/prompter/Prompter.h"
#include "Desk/prompter/PrompterEditor.h"
#include "Desk/prompter/views/PrompterView.h"
#include "privacy/VeilShyPanel.h"

VeilShyPanel& PrompterPanel::shared()
{
    static VeilShyPanel panel({.title = QStringLiteral("Prompter"),
                               .size = QSize(PrompterView::kWidth, PrompterView::kHeight),
                               .gap = 6,
                               .content = [](QWidget* w) {
                                   return new PrompterView(Prompter::shared(),
                                                           {.edit = [] { PrompterEditor::show(); },
                                                            .close = [] { shared().orderOut(); }},
                                                           w);
                               }});
    return panel;
}
