// A static library needs one source of its own; the pictures themselves are
// compiled by qt_add_resources into an object library linked to its users.
namespace voxlinga {
int resourcesAnchor()
{
    return 0;
}
} // namespace voxlinga
