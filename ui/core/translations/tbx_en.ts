<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>TBXDocumentInteractionController</name>
    <message>
        <source>Open with</source>
        <translation>Open with</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TBXProgressOverlay</name>
    <message>
        <source>Please wait</source>
        <translation>Please wait</translation>
    </message>
</context>
<context>
    <name>TBXSearchBar</name>
    <message>
        <source>Clear text</source>
        <translation>Clear text</translation>
    </message>
</context>
<context>
    <name>TBXTabBar</name>
    <message>
        <source>%1, selected</source>
        <translation>%1, selected</translation>
    </message>
</context>
<context>
    <name>TBXTableView</name>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>TBXWebView</name>
    <message>
        <source>Web pages are shown as plain text: the web engine could not be loaded.</source>
        <translation>Web pages are shown as plain text: the web engine could not be loaded.</translation>
    </message>
    <message>
        <source>Web pages are shown as plain text: the web engine does not run for the system administrator.</source>
        <translation>Web pages are shown as plain text: the web engine does not run for the system administrator.</translation>
    </message>
</context>
<context>
    <name>account</name>
    <message>
        <source>Library card</source>
        <translation>Library card</translation>
    </message>
    <message>
        <source>Tap anywhere to close</source>
        <translation>Tap anywhere to close</translation>
    </message>
    <message>
        <source>Library card barcode</source>
        <translation>Library card barcode</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Member photo</source>
        <translation>Member photo</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Organization</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Overdue Fee</source>
        <translation>Overdue Fee</translation>
    </message>
    <message>
        <source>Remaining Fee</source>
        <translation>Remaining Fee</translation>
    </message>
    <message>
        <source>Charged Fee</source>
        <translation>Charged Fee</translation>
    </message>
    <message>
        <source>My reviews</source>
        <translation>My reviews</translation>
    </message>
    <message>
        <source>Tap the barcode to make the screen brighter.</source>
        <translation>Tap the barcode to make the screen brighter.</translation>
    </message>
    <message>
        <source>Tap to open barcode</source>
        <translation>Tap to open barcode</translation>
    </message>
    <message>
        <source>Library card, number %1</source>
        <translation>Library card, number %1</translation>
    </message>
    <message>
        <source>Switch account</source>
        <translation>Switch account</translation>
    </message>
    <message>
        <source>Add account</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>Active account: %1, %2</source>
        <translation>Active account: %1, %2</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Accounts</translation>
    </message>
</context>
<context>
    <name>catalogue</name>
    <message>
        <source>Library</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>No Books</source>
        <translation>No Books</translation>
    </message>
    <message>
        <source>Reservations</source>
        <translation>Reservations</translation>
    </message>
    <message>
        <source>Borrowed items</source>
        <translation>Borrowed items</translation>
    </message>
    <message>
        <source>History</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Available</source>
        <translation>Available</translation>
    </message>
    <message>
        <source>Not available</source>
        <translation>Not available</translation>
    </message>
    <message>
        <source>Due %1</source>
        <translation>Due %1</translation>
    </message>
    <message>
        <source>AvailableFromReservation</source>
        <translation>Available for pick-up</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Cancelling...</source>
        <translation>Cancelling...</translation>
    </message>
    <message>
        <source>Failed to cancel %1</source>
        <translation>Failed to cancel %1</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Renew</source>
        <translation>Renew</translation>
    </message>
    <message>
        <source>Renewing...</source>
        <translation>Renewing...</translation>
    </message>
    <message>
        <source>Failed to renew %1</source>
        <translation>Failed to renew %1</translation>
    </message>
    <message>
        <source>Renewed</source>
        <translation>Renewed</translation>
    </message>
    <message>
        <source>Reserve</source>
        <translation>Reserve</translation>
    </message>
    <message>
        <source>Reserving...</source>
        <translation>Reserving...</translation>
    </message>
    <message>
        <source>Failed to reserve %1</source>
        <translation>Failed to reserve %1</translation>
    </message>
    <message>
        <source>Reserved</source>
        <translation>Reserved</translation>
    </message>
    <message>
        <source>Available in %1</source>
        <translation>Available in %1</translation>
    </message>
    <message>
        <source>Will not be loaned</source>
        <translation>Will not be loaned</translation>
    </message>
    <message>
        <source>Copy %1, %2</source>
        <translation>Copy %1, %2</translation>
    </message>
    <message>
        <source>No Ratings</source>
        <translation>No Ratings</translation>
    </message>
    <message>
        <source>Cover of %1</source>
        <translation>Cover of %1</translation>
    </message>
    <message>
        <source>%1 of 5 stars, %2 ratings</source>
        <translation>%1 of 5 stars, %2 ratings</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Reviews</source>
        <translation>Reviews</translation>
    </message>
    <message>
        <source>Book details</source>
        <translation>Book details</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Ratings and Reviews</source>
        <translation>Ratings and Reviews</translation>
    </message>
    <message>
        <source>Write a Review</source>
        <translation>Write a Review</translation>
    </message>
    <message>
        <source>No summary available.</source>
        <translation>No summary available.</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>Genre</source>
        <translation>Genre</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Material</source>
        <translation>Material</translation>
    </message>
    <message>
        <source>Published</source>
        <translation>Published</translation>
    </message>
    <message>
        <source>SISO code</source>
        <translation>SISO code</translation>
    </message>
    <message>
        <source>ISBN code</source>
        <translation>ISBN code</translation>
    </message>
    <message>
        <source>Collation</source>
        <translation>Collation</translation>
    </message>
    <message>
        <source>Error loading book</source>
        <translation>Error loading book</translation>
    </message>
    <message>
        <source>Error loading item</source>
        <translation>Error loading item</translation>
    </message>
    <message>
        <source>Error loading reviews</source>
        <translation>Error loading reviews</translation>
    </message>
    <message>
        <source>End of group</source>
        <translation>End of group</translation>
    </message>
    <message>
        <source>Availability</source>
        <translation>Availability</translation>
    </message>
    <message>
        <source>%1/%2 Available</source>
        <translation>%1/%2 Available</translation>
    </message>
    <message>
        <source>%1, %2 of %3 available</source>
        <translation>%1, %2 of %3 available</translation>
    </message>
    <message>
        <source>E-book %1</source>
        <translation>E-book %1</translation>
    </message>
    <message>
        <source>Failed to open e-book</source>
        <translation>Failed to open e-book</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>Renew all</source>
        <translation>Renew all</translation>
    </message>
    <message>
        <source>Renew selected</source>
        <translation>Renew selected</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 renewed</source>
        <translation>%1 renewed</translation>
    </message>
    <message>
        <source>%1 refused</source>
        <translation>%1 refused</translation>
    </message>
    <message>
        <source>%1 failed</source>
        <translation>%1 failed</translation>
    </message>
    <message>
        <source>Add to calendar</source>
        <translation>Add to calendar</translation>
    </message>
    <message>
        <source>Add due dates to calendar</source>
        <translation>Add due dates to calendar</translation>
    </message>
    <message>
        <source>%1 by %2</source>
        <translation>%1 by %2</translation>
    </message>
    <message>
        <source>Return %1</source>
        <translation>Return %1</translation>
    </message>
    <message>
        <source>%1 is due back today.</source>
        <translation>%1 is due back today.</translation>
    </message>
    <message>
        <source>%1 is due back at %2 today.</source>
        <translation>%1 is due back at %2 today.</translation>
    </message>
    <message>
        <source>%1 is due in two days.</source>
        <translation>%1 is due in two days.</translation>
    </message>
    <message>
        <source>There are no due dates to add.</source>
        <translation>There are no due dates to add.</translation>
    </message>
    <message>
        <source>The calendar file could not be written.</source>
        <translation>The calendar file could not be written.</translation>
    </message>
    <message>
        <source>No calendar program was found.</source>
        <translation>No calendar program was found.</translation>
    </message>
    <message>
        <source>Due tomorrow</source>
        <translation>Due tomorrow</translation>
    </message>
    <message>
        <source>Overdue</source>
        <translation>Overdue</translation>
    </message>
    <message>
        <source>%1 is due back on %2.</source>
        <translation>%1 is due back on %2.</translation>
    </message>
    <message>
        <source>%1 was due back on %2.</source>
        <translation>%1 was due back on %2.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>%1 is now due back on %2.</source>
        <translation>%1 is now due back on %2.</translation>
    </message>
    <message>
        <source>%1 could not be renewed.</source>
        <translation>%1 could not be renewed.</translation>
    </message>
    <message>
        <source>Not renewed</source>
        <translation>Not renewed</translation>
    </message>
    <message>
        <source>The e-book is too large.</source>
        <translation>The e-book is too large.</translation>
    </message>
    <message>
        <source>No application was found to open this e-book.</source>
        <translation>No application was found to open this e-book.</translation>
    </message>
    <message>
        <source>And %1 more, not shown here.</source>
        <translation>And %1 more, not shown here.</translation>
    </message>
    <message>
        <source>Choose the loans to renew</source>
        <translation>Choose the loans to renew</translation>
    </message>
    <message>
        <source>Available online</source>
        <translation>Available online</translation>
    </message>
    <message>
        <source>Lent out until %1</source>
        <translation>Lent out until %1</translation>
    </message>
    <message>
        <source>%1 of 5 stars, 1 rating</source>
        <translation>%1 of 5 stars, 1 rating</translation>
    </message>
    <message>
        <source>No loans or reservations</source>
        <translation>No loans or reservations</translation>
    </message>
    <message>
        <source>Change Your Review</source>
        <translation>Change Your Review</translation>
    </message>
    <message>
        <source>E-books</source>
        <translation>E-books</translation>
    </message>
    <message>
        <source>Items at %1</source>
        <translation>Items at %1</translation>
    </message>
    <message>
        <source>Due today</source>
        <translation>Due today</translation>
    </message>
    <message>
        <source>Overdue since %1</source>
        <translation>Overdue since %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>All accounts</source>
        <translation>All accounts</translation>
    </message>
    <message>
        <source>Reservation, available</source>
        <translation>Reservation, available</translation>
    </message>
    <message>
        <source>Reservation, not available</source>
        <translation>Reservation, not available</translation>
    </message>
</context>
<context>
    <name>discovery</name>
    <message>
        <source>Search Library</source>
        <translation>Search Library</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Failed to open URL</source>
        <translation>Failed to open URL</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>Keywords</translation>
    </message>
    <message>
        <source>Abstract</source>
        <translation>Abstract</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Author</translation>
    </message>
    <message>
        <source>Search in %1</source>
        <translation>Search in %1</translation>
    </message>
    <message>
        <source>Search &apos;%1&apos; in %2</source>
        <translation>Search &apos;%1&apos; in %2</translation>
    </message>
    <message>
        <source>%1 of 5 stars, %2 ratings</source>
        <translation>%1 of 5 stars, %2 ratings</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>No Lists</source>
        <translation>No Lists</translation>
    </message>
    <message>
        <source>Search in public library</source>
        <translation>Search in public library</translation>
    </message>
    <message>
        <source>Search &apos;%1&apos; in public library</source>
        <translation>Search &apos;%1&apos; in public library</translation>
    </message>
    <message>
        <source>The search could not be done. Please try again.</source>
        <translation>The search could not be done. Please try again.</translation>
    </message>
    <message>
        <source>Nothing found for “%1”</source>
        <translation>Nothing found for “%1”</translation>
    </message>
    <message>
        <source>1 result</source>
        <translation>1 result</translation>
    </message>
    <message>
        <source>%1 results</source>
        <translation>%1 results</translation>
    </message>
    <message>
        <source>Could not load more results. Tap to try again.</source>
        <translation>Could not load more results. Tap to try again.</translation>
    </message>
    <message>
        <source>%1 of 5 stars, 1 rating</source>
        <translation>%1 of 5 stars, 1 rating</translation>
    </message>
</context>
<context>
    <name>inbox</name>
    <message>
        <source>No Message Selected</source>
        <translation>No Message Selected</translation>
    </message>
    <message>
        <source>No Messages</source>
        <translation>No Messages</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Failed to remove message</source>
        <translation>Failed to remove message</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>unread</source>
        <translation>unread</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>1 unread message</source>
        <translation>1 unread message</translation>
    </message>
    <message>
        <source>%1 unread messages</source>
        <translation>%1 unread messages</translation>
    </message>
    <message>
        <source>Message deleted</source>
        <translation>Message deleted</translation>
    </message>
</context>
<context>
    <name>reviews</name>
    <message>
        <source>by %1 — %2</source>
        <translation>by %1 — %2</translation>
    </message>
    <message>
        <source>%1 of 5 stars</source>
        <translation>%1 of 5 stars</translation>
    </message>
    <message>
        <source>No Ratings</source>
        <translation>No Ratings</translation>
    </message>
    <message>
        <source>Rating</source>
        <translation>Rating</translation>
    </message>
    <message>
        <source>Ratings</source>
        <translation>Ratings</translation>
    </message>
    <message>
        <source>My reviews</source>
        <translation>My reviews</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>No reviews</source>
        <translation>No reviews</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Failed to remove review</source>
        <translation>Failed to remove review</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Write a Review</source>
        <translation>Write a Review</translation>
    </message>
    <message>
        <source>Edit Your Review</source>
        <translation>Edit Your Review</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Star Rating</source>
        <translation>Star Rating</translation>
    </message>
    <message>
        <source>Review</source>
        <translation>Review</translation>
    </message>
    <message>
        <source>Delete Draft</source>
        <translation>Delete Draft</translation>
    </message>
    <message>
        <source>Failed to send your review</source>
        <translation>Failed to send your review</translation>
    </message>
    <message>
        <source>Failed to remove your review</source>
        <translation>Failed to remove your review</translation>
    </message>
    <message>
        <source>Review saved</source>
        <translation>Review saved</translation>
    </message>
    <message>
        <source>Review removed</source>
        <translation>Review removed</translation>
    </message>
    <message>
        <source>Remove My Review</source>
        <translation>Remove My Review</translation>
    </message>
</context>
<context>
    <name>shell</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>Log In</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>Required</source>
        <translation>Required</translation>
    </message>
    <message>
        <source>Username must be at least one character long.</source>
        <translation>Username must be at least one character long.</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Password must be at least one character long.</source>
        <translation>Password must be at least one character long.</translation>
    </message>
    <message>
        <source>I forgot my password</source>
        <translation>I forgot my password</translation>
    </message>
    <message>
        <source>Error during login</source>
        <translation>Error during login</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>name@example.com</source>
        <translation>name@example.com</translation>
    </message>
    <message>
        <source>Request password</source>
        <translation>Request password</translation>
    </message>
    <message>
        <source>Registration</source>
        <translation>Registration</translation>
    </message>
    <message>
        <source>username</source>
        <translation>username</translation>
    </message>
    <message>
        <source>Password must be at least 5 characters long.</source>
        <translation>Password must be at least 5 characters long.</translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation>Prefix</translation>
    </message>
    <message>
        <source>van</source>
        <translation>van</translation>
    </message>
    <message>
        <source>Surname</source>
        <translation>Surname</translation>
    </message>
    <message>
        <source>Jansen</source>
        <translation>Jansen</translation>
    </message>
    <message>
        <source>Surname must be at least 2 characters long.</source>
        <translation>Surname must be at least 2 characters long.</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>Error during registration</source>
        <translation>Error during registration</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>Organization</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>Select place</source>
        <translation>Select place</translation>
    </message>
    <message>
        <source>Select organization</source>
        <translation>Select organization</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Failed to retrieve list of schools.</source>
        <translation>Failed to retrieve list of schools.</translation>
    </message>
    <message>
        <source>Login method</source>
        <translation>Login method</translation>
    </message>
    <message>
        <source>Sign Up</source>
        <translation>Sign Up</translation>
    </message>
    <message>
        <source>•••••</source>
        <translation>•••••</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Show Manual</source>
        <translation>Show Manual</translation>
    </message>
    <message>
        <source>Show Licenses</source>
        <translation>Show Licenses</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Push Notifications</source>
        <translation>Push Notifications</translation>
    </message>
    <message>
        <source>Log Out %@</source>
        <translation>Log Out %@</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>Log Out</translation>
    </message>
    <message>
        <source>Due-date Reminders</source>
        <translation>Due-date Reminders</translation>
    </message>
    <message>
        <source>School Library</source>
        <translation>School Library</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Cancel adding an account</source>
        <translation>Cancel adding an account</translation>
    </message>
    <message>
        <source>Accounts</source>
        <translation>Accounts</translation>
    </message>
    <message>
        <source>Failed to store session</source>
        <translation>Failed to store session</translation>
    </message>
    <message>
        <source>Please report this to the developer.</source>
        <translation>Please report this to the developer.</translation>
    </message>
    <message>
        <source>Active account: %1, %2</source>
        <translation>Active account: %1, %2</translation>
    </message>
    <message>
        <source>Add account</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>Log out of all accounts</source>
        <translation>Log out of all accounts</translation>
    </message>
    <message>
        <source>For %1: %2</source>
        <translation>For %1: %2</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>Light</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Appearance</translation>
    </message>
</context>
<context>
    <name>ui</name>
    <message>
        <source>No ratings yet</source>
        <translation>No ratings yet</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Items</translation>
    </message>
    <message>
        <source>Featured</source>
        <translation>Featured</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Inbox</source>
        <translation>Inbox</translation>
    </message>
    <message>
        <source>User</source>
        <translation>User</translation>
    </message>
    <message>
        <source>%1 &gt;</source>
        <translation>%1 &gt;</translation>
    </message>
    <message>
        <source>See All</source>
        <translation>See All</translation>
    </message>
    <message>
        <source>Failed to store session</source>
        <translation>Failed to store session</translation>
    </message>
    <message>
        <source>Please report this to the developer.</source>
        <translation>Please report this to the developer.</translation>
    </message>
    <message>
        <source>Shelves</source>
        <translation>Shelves</translation>
    </message>
    <message>
        <source>Star Rating</source>
        <translation>Star Rating</translation>
    </message>
    <message>
        <source>%1 of %2 stars</source>
        <translation>%1 of %2 stars</translation>
    </message>
    <message>
        <source>Offline — last updated %1</source>
        <translation>Offline — last updated %1</translation>
    </message>
    <message>
        <source>This list is empty</source>
        <translation>This list is empty</translation>
    </message>
</context>
</TS>
