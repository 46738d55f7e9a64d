#include "app_root.h"

#include "build_config.h"
#include "platform/plugin_registry.h"
#include "services/app_bootstrap.h"
#include "theme/app_settings.h"

#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QUrl>

BrevaneApp::BrevaneApp(SecureStore* store, QString apiBase, QObject* parent)
    : QObject(parent), m_storage(store), m_apiBase(std::move(apiBase)) {}

// The settings are shared with a start-up sequence that may still be running; they are never
// disposed, only released.
BrevaneApp::~BrevaneApp() = default;

BrevaneApp* BrevaneApp::create(QQmlEngine*, QJSEngine*) {
    auto* app = new BrevaneApp(PluginRegistry::instance().secureStore(), BuildConfig::apiBase());
    app->initialise();
    return app;
}

std::shared_ptr<AppSettings> BrevaneApp::settings() {
    if (!m_settings) {
        m_settings = std::make_shared<AppSettings>(m_storage, m_apiBase);
        QQmlEngine::setObjectOwnership(m_settings.get(), QQmlEngine::CppOwnership);
    }
    return m_settings;
}

StartupHandle* BrevaneApp::bootstrap() {
    if (!m_bootstrap) {
        auto settings = this->settings();
        m_bootstrap = new StartupHandle(bootstrapApp(std::move(settings)), this);
    }
    return m_bootstrap;
}

void BrevaneApp::initialise() {
    StartupHandle* startup = bootstrap();
    connect(startup, &StartupHandle::finished, this, &BrevaneApp::onStartupFinished);
    if (startup->isFinished()) onStartupFinished();
}

void BrevaneApp::onStartupFinished() {
    if (m_ready) return;
    m_ready = true;
    emit readyChanged();
}

void loadAppEntry(QQmlApplicationEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Brevane/Main.qml")));
}
