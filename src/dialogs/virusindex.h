// The index of the scanner's virus list.
#pragma once

void BuildVirusIndex();
