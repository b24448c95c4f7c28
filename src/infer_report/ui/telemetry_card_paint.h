#pragma once

class QWidget;

// The rounded card surface under the Reports tab's cards.
void paintTelemetryCard(QWidget* card);
