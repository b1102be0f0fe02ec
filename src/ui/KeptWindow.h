#pragma once

#include "ui/OmbryFront.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

// A tool window made on its first show and kept for the life of the
// application: titled and closable, never minimisable, hidden (not
// destroyed) when closed, and centred on the primary screen once, when made,
// so later shows keep the place the user left it at.
namespace KeptWindow {

struct Options
{
    QString title;
    QSize size;             // pt at creation
    bool resizable = false; // a fixed window takes its content's own size
};

// The window with the content `make` builds for it, laid out edge to edge.
QWidget* make(const Options& options, const std::function<QWidget*(QWidget* window)>& make);

// A feature's one kept window and the one model it shows: the model is made
// on first use, a child of the application; the window on the first show,
// with what `content` builds on the model. Every show brings it to the front.
template <class Model> class Of
{
public:
    using Content = std::function<QWidget*(Model& model, QWidget* window)>;

    Of(Options options, Content content)
        : m_options(std::move(options))
        , m_content(std::move(content))
    {}
    Q_DISABLE_COPY_MOVE(Of)

    Model& model()
    {
        if (!m_model)
            m_model = new Model(QCoreApplication::instance());
        return *m_model;
    }
    QWidget* window() const { return m_window.data(); } // none until the first show

    void show()
    {
        if (!m_window)
            m_window = make(m_options, [this](QWidget* w) { return m_content(model(), w); });
        OmbryFront::bring(m_window);
    }

private:
    Options m_options;
    Content m_content;
    Model* m_model = nullptr; // a child of the application
    QPointer<QWidget> m_window;
};

} // namespace KeptWindow
