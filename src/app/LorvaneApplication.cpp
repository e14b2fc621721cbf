#include "app/LorvaneApplication.h"

#include "interaction/StoreNotice.h"
#include "interaction/UserPrompt.h"
#include "store/StoreError.h"

#include <QtDebug>
#include <exception>

LorvaneApplication::LorvaneApplication(int &argc, char **argv) : QApplication(argc, argv)
{
}

bool LorvaneApplication::notify(QObject *receiver, QEvent *event)
{
    // The event counts as not handled; its receiver stays as the error left it.
    try {
        return QApplication::notify(receiver, event);
    } catch (const StoreError &e) {
        if (m_prompt)
            NoticeStoreError(*m_prompt, ActionFailed, e);
        else
            qWarning().noquote() << ActionFailed << e.message();
    } catch (const std::exception &e) {
        const QString text = ActionFailed + QLatin1Char('\r') + QString::fromLocal8Bit(e.what());
        if (m_prompt)
            m_prompt->notice(text, Titles::App, UserPrompt::Icon::Critical);
        else
            qWarning().noquote() << text;
    }
    return false;
}
