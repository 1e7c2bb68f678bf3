// Densimo: converts glass-hydrometer readings to the density at 15 degC by
// JIS K 2249 tables 1A, 1B and 1D.
#include "DensimoApp.h"
#include "StartUp.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (const std::optional<int> status = startup::BeforeWindow(argc, argv, stdout, stderr)) {
        return *status;
    }
    CDensimoApp app(argc, argv);
    return app.Run();
}
