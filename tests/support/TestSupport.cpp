// Shared helpers of the test executables.
namespace TestSupport {
int placeholder()
{
    return 0;
}
} // namespace TestSupport
