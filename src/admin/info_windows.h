#pragma once

#include <QDialog>

// The version history, opened from the date line and the settings menu.
class VersionInfoWindow : public QDialog {
    Q_OBJECT
public:
    explicit VersionInfoWindow(QWidget* parent = nullptr);
};

// Answers to frequent questions, opened from the settings menu.
class FaqWindow : public QDialog {
    Q_OBJECT
public:
    explicit FaqWindow(QWidget* parent = nullptr);
};
