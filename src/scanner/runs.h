// Runs of the scanner, the network scanner and the remover.
#pragma once

void RunScan();
void RunNetScan();
void RunClean();
