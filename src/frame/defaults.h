// Reading the defaults file of the installation, and the system information window.
#pragma once

int read_formgen_defaults();
void show_info();
