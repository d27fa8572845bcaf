// The power overview, the production statistics, the machines overview and the machine information panel.

#include "main/SidePanelFrame.h"

void drawPowerOverviewFrame(AppState&) {}

void drawStatisticsFrame(AppState&) {}

void drawMachinesOverviewFrame(AppState&) {}

void drawControlInfoFrame(AppState&) {}
