#pragma once

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/audio_store.h"
#include "app/store_file_writer.h"
#include "app/zozizadivo_storage.h"
#include "fake_sound_player.h"

// A save folder and a documents folder in a temporary folder, and audio stores that play on fake players.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(docsPath()));
        ZozizadivoStorage::setRootForTesting(rootPath(), docsPath());
    }

    void TearDown() override {
        m_store.reset();
        settleWrites();
        ZozizadivoStorage::setFilesForTesting(nullptr);
        ZozizadivoStorage::setRootForTesting(QString());
    }

    QString rootPath() const { return m_dir.path() + "/root"; }
    QString docsPath() const { return m_dir.path() + "/docs"; }
    QString settingsPath() const { return rootPath() + "/audio_config.json"; }
    QString legacyPath() const { return docsPath() + "/audio_config.json"; }

    static void writeText(const QString& path, const QByteArray& text) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }

    // Waits for the stores' writes in the background to reach the disk.
    static void settleWrites() { store_file_writer::waitUntilIdle(std::chrono::seconds(30)); }

    // The file's bytes once the stores' writes settled.
    static QByteArray readText(const QString& path) {
        settleWrites();
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // A new store over the folders, not loaded.
    std::unique_ptr<AudioStore> newStore() { return std::make_unique<AudioStore>(docsPath(), players.factory()); }

    // The fixture's store, loaded on first use.
    AudioStore& store() {
        if (!m_store) {
            m_store = newStore();
            m_store->load();
        }
        return *m_store;
    }

    FakeSoundPlayers players;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<AudioStore> m_store;
};
