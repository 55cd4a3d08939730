// The least that a C++ program can do: the baseline of the tool's start-up.
#include <iostream>

int main() { std::cout << "one line" << std::endl; }
