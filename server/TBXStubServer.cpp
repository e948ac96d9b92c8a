// Placeholder until the stand-in server lands.
namespace TBXServerPlaceholder {
int placeholder() { return 0; }
}
